// The folder an entry is written into, reached from the extractor's destination
// one component at a time: each folder below the destination is opened with
// O_NOFOLLOW | O_DIRECTORY relative to the one above it (and made there with
// mkdirat when missing), so a link planted on the way, or a folder swapped for
// one while the walk goes on, never takes a file elsewhere. The destination
// itself is the user's choice and may be reached through links.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zub::rar {

// A path below the destination: the destination's host path and the names of
// the components below it (folders, then the entry's own name).
struct TargetPath {
  std::filesystem::path base;
  std::vector<std::string> parts;
  std::filesystem::path Full() const;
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

  TargetFolder(TargetFolder&& other) noexcept;
  TargetFolder& operator=(TargetFolder&& other) noexcept;
  TargetFolder(const TargetFolder&) = delete;
  TargetFolder& operator=(const TargetFolder&) = delete;
  ~TargetFolder();

  int fd() const { return fd_; }
  // Its host path, for the permissions of new files.
  const std::filesystem::path& path() const { return path_; }

 private:
  TargetFolder(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
  int fd_ = -1;
  std::filesystem::path path_;
};

}  // namespace zub::rar
