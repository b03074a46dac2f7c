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
  // Summed as the walk passes the entries: an archive part of many thousand
  // entries is never held whole for a sum.
  uint64_t total = 0;
  const ArchiveContents contents = WalkArchive(*file, [&](ArchiveEntry&& entry) {
    if (!entry.IsFolder() && SelectedByMasks(masks, entry.name)) {
      // Saturates: a sum of hostile sizes must not wrap round to a small one.
      total = entry.unpackedSize > UINT64_MAX - total ? UINT64_MAX : total + entry.unpackedSize;
    }
    return true;
  });
  if (!contents.isRar || contents.unsupported != Unsupported::None) return std::nullopt;
  return total;
}

}  // namespace zub::rar
