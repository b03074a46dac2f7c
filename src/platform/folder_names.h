// The names in host directories, kept case-folded so that a name given in other
// letter case is found without reading the directory each time.
//
// An answer never goes stale in a way that matters: a directory is read again
// when its identity or modification time differs from when it was read, and
// one that had changed just before it was read (so close that a file system
// with coarse times could hide a later change) is read again every time.
// Changes made through the file layer forget the directory at once.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace zub::platform {

class FolderNames {
 public:
  FolderNames() = default;
  // A copy starts empty: what another map read is no help and not shared.
  FolderNames(const FolderNames&) {}
  FolderNames& operator=(const FolderNames&) {
    Clear();
    return *this;
  }

  // The first name in host `directory` equal to `name` with A-Z folded; nothing
  // when there is none or the directory cannot be read.
  std::optional<std::string> Find(const std::string& directory, const std::string& name);

  // The directory changed (a name in it was made, renamed or removed).
  void Forget(const std::string& directory);
  void Clear();

 private:
  struct Stamp {
    uint64_t device = 0, inode = 0;
    int64_t seconds = 0, nanoseconds = 0;
    bool operator==(const Stamp&) const = default;
  };
  struct Folder {
    Stamp stamp;
    bool recent = false;  // changed within a moment of being read: not to be kept
    std::unordered_map<std::string, std::string> names;  // folded -> first such name
  };
  static std::optional<Folder> Read(const std::string& directory, const Stamp& stamp);

  std::mutex mutex_;  // lookups may come from several threads
  std::unordered_map<std::string, Folder> folders_;
};

}  // namespace zub::platform
