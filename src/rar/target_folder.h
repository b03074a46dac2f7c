// The folder an entry is written into, reached from the extractor's destination
// one component at a time: each folder below the destination is opened in the
// one above it, never through a link (and made there when missing), so a link
// planted on the way, or a folder swapped for one while the walk goes on,
// never takes a file elsewhere. The destination
// itself is the user's choice and may be reached through links.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/folder_handle.h"

namespace zub::rar {

// A path below the destination: the destination's host path and the names of
// the components below it (folders, then the entry's own name).
struct TargetPath {
  std::filesystem::path base;
  std::vector<std::string> parts;
};

// The components of `full` below `base` (host paths that map the same DOS
// destination), or nothing when `full` does not lie below `base`.
std::optional<TargetPath> SplitBelow(const std::filesystem::path& base,
                                     const std::filesystem::path& full);

class TargetFolder {
 public:
  // Opens `path.base` (made with its parents when missing) and then the first
  // `depth` components below it, making each one that is missing. Nothing, with
  // the reason in *why, when one is a link, not a folder, or cannot be made.
  static std::optional<TargetFolder> Open(const TargetPath& path, size_t depth, std::string* why);

  // The open folder, where the entry's file is made and renamed.
  const platform::FolderHandle& handle() const { return folder_; }
  // Its host path, for the permissions of new files.
  const std::filesystem::path& path() const { return folder_.path(); }

 private:
  explicit TargetFolder(platform::FolderHandle folder) : folder_(std::move(folder)) {}
  platform::FolderHandle folder_;
};

}  // namespace zub::rar
