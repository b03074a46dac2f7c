// Writes one archive entry to its place on disk: the bytes come from the archive
// (stored, decrypted when encrypted) or from a file a host tool unpacked; the
// CRC-32 is checked before the file takes its name, so a failed extraction
// leaves an existing file as it was (unless damaged files are to be kept).
#pragma once

#include <string>

#include "platform/files.h"
#include "platform/rar/archive_reader.h"

namespace zub::platform::rar {

struct WriteResult {
  int code = 0;      // 0 or an extractor exit code
  std::string note;  // why it failed
};

// source: the archive file (data at entry.dataOffset, packedSize bytes, AES when
// the entry is encrypted, with `password`) or, with fromUnpacked, a plain file
// holding exactly the unpacked bytes.
WriteResult WriteEntry(File& source, bool fromUnpacked, const ArchiveEntry& entry,
                       const std::string& password, const std::string& targetDos,
                       bool keepBroken);

// The entry's DOS time as the host's time, and the host file's modification
// time; used for -u.
bool TargetIsNotOlder(const std::string& targetDos, uint32_t dosTime);

}  // namespace zub::platform::rar
