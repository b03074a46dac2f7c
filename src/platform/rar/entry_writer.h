// Writes one archive entry to its place on disk: the bytes come from the archive
// (stored, decrypted when encrypted) or from a file a host tool unpacked; the
// CRC-32 is checked before the file takes its name, so a failed extraction
// leaves an existing file as it was (unless damaged files are to be kept).
// Targets are host paths: entry names may hold letters no DOS name can.
#pragma once

#include <filesystem>
#include <string>

#include "platform/files.h"
#include "platform/rar/archive_reader.h"

namespace zub::platform::rar {

struct WriteResult {
  int code = 0;      // 0 or an extractor exit code
  std::string note;  // why it failed
};

// A stored entry from the archive: packedSize bytes at entry.dataOffset,
// decrypted with `password` when the entry is encrypted.
[[nodiscard]] WriteResult WriteStoredEntry(File& archive, const ArchiveEntry& entry,
                                           const std::string& password,
                                           const std::filesystem::path& target, bool keepBroken);

// A file holding exactly the unpacked bytes of the entry.
[[nodiscard]] WriteResult WriteUnpackedEntry(const std::filesystem::path& unpacked,
                                             const ArchiveEntry& entry,
                                             const std::filesystem::path& target, bool keepBroken);

// The entry's DOS time as the host's time, and the host file's modification
// time; used for -u.
bool TargetIsNotOlder(const std::filesystem::path& target, uint32_t dosTime);

}  // namespace zub::platform::rar
