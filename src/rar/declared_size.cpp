#include "rar/declared_size.h"

#include "platform/files.h"
#include "rar/archive_reader.h"
#include "rar/entry_names.h"

namespace zub::rar {

std::optional<uint64_t> DeclaredUnpackedSize(const platform::DriveMap& drives,
                                             std::string_view archive,
                                             const std::vector<std::string>& masks) {
  auto file = platform::File::Open(drives, archive, platform::OpenMode::ReadBinary);
  if (!file) return std::nullopt;
  const ArchiveContents contents = ReadArchive(*file);
  if (!contents.isRar || contents.unsupported != Unsupported::None) return std::nullopt;
  uint64_t total = 0;
  for (const ArchiveEntry& entry : contents.entries) {
    if (entry.IsFolder() || !SelectedByMasks(masks, entry.name)) continue;
    // Saturates: a sum of hostile sizes must not wrap round to a small one.
    total = entry.unpackedSize > UINT64_MAX - total ? UINT64_MAX : total + entry.unpackedSize;
  }
  return total;
}

}  // namespace zub::rar
