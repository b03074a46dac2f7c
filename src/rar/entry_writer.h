// Writes one archive entry to its place on disk: the bytes come from the archive
// (stored, decrypted when encrypted) or from a file a host tool unpacked; the
// CRC-32 is checked before the file takes its name, so a failed extraction
// leaves an existing file as it was (unless damaged files are to be kept).
// A target is a name in an open folder (names may hold letters no DOS name
// can): the scratch file is made there exclusively and renamed in that folder,
// so nothing is written through a link.
#pragma once

#include <filesystem>
#include <string>

#include "platform/files.h"
#include "rar/archive_reader.h"
#include "rar/target_folder.h"

namespace zub::rar {

struct WriteResult {
  int code = 0;      // 0 or an extractor exit code
  std::string note;  // why it failed
};

// A stored entry from the archive: packedSize bytes at entry.dataOffset,
// decrypted with `password` when the entry is encrypted.
[[nodiscard]] WriteResult WriteStoredEntry(platform::File& archive, const ArchiveEntry& entry,
                                           const std::string& password, const TargetFolder& folder,
                                           const std::string& name, bool keepBroken);

// A file holding exactly the unpacked bytes of the entry.
[[nodiscard]] WriteResult WriteUnpackedEntry(const std::filesystem::path& unpacked,
                                             const ArchiveEntry& entry, const TargetFolder& folder,
                                             const std::string& name, bool keepBroken);

// What has the name in the folder, never followed through a link.
enum class TargetKind { None, File, Folder, Other };
TargetKind KindOfTarget(const TargetFolder& folder, const std::string& name);

// The file's modification time is not older than the entry's DOS time; used
// for -u.
bool TargetIsNotOlder(const TargetFolder& folder, const std::string& name, uint32_t dosTime);

}  // namespace zub::rar
