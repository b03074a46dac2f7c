// Reads the block headers of a RAR 1.5-4.x archive that starts at offset 0 of a
// file, or after a program stub of at most 1 MB (a self-extracting archive;
// offsets stay those of the file). Other data may follow the archive (as in module files): the walk
// ends at the end block, and ends cleanly, keeping the entries found, at the end of the file, at a
// header whose CRC does not match, at an unknown block type, or at a header that would reach past
// the end of the file.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "rar/rar_crypto.h"

namespace zub::rar {

struct ArchiveEntry {
  std::string name;      // CP437 ("folder\file"): as stored, or the Unicode name as shown
  std::string hostName;  // UTF-8, the same separators; "" when it cannot be written on the host
  uint16_t flags = 0;
  uint64_t packedSize = 0;
  uint64_t unpackedSize = 0;
  uint32_t fileCrc = 0;
  uint32_t dosTime = 0;  // date in the high word, time in the low word
  uint8_t hostOs = 0;
  uint8_t version = 0;
  uint8_t method = 0;
  uint32_t attributes = 0;
  Salt salt{};
  int64_t headerOffset = 0;
  uint16_t headerSize = 0;
  int64_t dataOffset = 0;  // where the packed data starts
  int index = 0;           // position among the archive's file entries, from 0

  bool IsFolder() const { return (flags & 0x00E0) == 0x00E0; }
  bool IsEncrypted() const { return (flags & 0x0004) != 0; }
  bool HasSalt() const { return (flags & 0x0400) != 0; }
  bool IsSplit() const { return (flags & 0x0003) != 0; }
  bool IsStored() const { return method == 0x30; }
  // A symbolic link made on a Unix host: its data is the link's target.
  bool IsLink() const { return hostOs == 3 && (attributes & 0xF000) == 0xA000; }
};

// Archives that start with a RAR marker but that this reader does not take.
enum class Unsupported {
  None,
  Rar5,              // the RAR 5 format (marker ending 01 00)
  Rar14,             // the format before RAR 1.5 (marker "RE~^")
  EncryptedHeaders,  // RAR 3.x and later with -hp: every header after the main one encrypted
  MultiVolume,       // one volume of a set
};

struct ArchiveContents {
  bool isRar = false;                           // a marker was found
  Unsupported unsupported = Unsupported::None;  // set: no entries are read
  bool solid = false;                           // main header flag
  bool reachedEnd = false;                      // the end block was found
  std::string stoppedAt;                        // why the walk ended early, "" after the end block
  std::vector<ArchiveEntry> entries;
};

ArchiveContents ReadArchive(platform::File& file);

// Whether the walk ended on damage before any file entry (`entriesFound` is
// how many it found): such an archive is refused as bad, not read as empty.
bool DamagedBeforeFirstEntry(const ArchiveContents& contents, size_t entriesFound);

// The same walk, handing each file entry to `visit` in archive order as it
// passes it instead of keeping it (the result's entries stay empty); false from
// `visit` ends the walk.
using EntryVisitor = std::function<bool(ArchiveEntry&& entry)>;
ArchiveContents WalkArchive(platform::File& file, const EntryVisitor& visit);

// The file entry whose header starts at `offset`, checked as the walk checks it
// (a known block type, inside the file, its CRC, long enough for its fields),
// given the place `index` among the file entries; nothing when any check fails
// or the block there is not a file header.
std::optional<ArchiveEntry> ReadEntryAt(platform::File& file, int64_t offset, int index);

}  // namespace zub::rar
