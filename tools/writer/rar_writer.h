// Writes RAR archives in the 2.9 format with stored (uncompressed) entries,
// optionally encrypted under a password with one of the archivers' ciphers: the
// RAR 3.x scheme (AES-128), or the older RAR 2.0 or RAR 1.5 ones of the DOS
// archivers, as the archive part of module files and as update archives. The
// same input always gives the same bytes: the one salt of an archive's AES
// entries comes from their names and contents.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rar/dos_time.h"
#include "rar/entry_cipher.h"

namespace zub::writer {

using rar::DosDateTime;

struct RarMember {
  std::string name;  // CP437, folders separated by "\" ("folder\file.txt")
  std::string data;  // ignored for a folder
  bool isFolder = false;
  uint32_t dosTime = DosDateTime(1999, 12, 24, 17, 30, 10);
  bool encrypt = true;  // with a password: false keeps this file's data plain
};

// The whole archive: marker, main header, one block per member, end block. With a
// password every file's data is encrypted unless its `encrypt` is false; folders
// never are. `cipher` is Aes, Rar20 or Rar15; the version needed to extract
// written with it (29, 20, 15) tells readers which one it is.
std::string WriteRarArchive(const std::vector<RarMember>& members, const std::string& password = {},
                            rar::CipherKind cipher = rar::CipherKind::Aes);

// The same archive without a password, written a piece at a time by a writer
// that streams it: the start (marker and main header), then per file the header
// of a stored file of `size` bytes whose CRC-32 is `crc`, followed by its bytes,
// and the end block.
std::string RarArchiveStart();
void AppendStoredFileHeader(std::string& out, std::string_view name, uint32_t size, uint32_t crc,
                            uint32_t dosTime);
std::string RarArchiveEnd();

}  // namespace zub::writer
