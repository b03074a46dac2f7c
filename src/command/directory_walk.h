// Walks a directory tree for "dir /s" without getting lost on a real host: it
// skips pseudo file systems (/proc, /sys, /dev, /run and every mount whose type
// is a kernel pseudo file system), follows no symbolic link, and stops after a
// bounded amount of work, saying so.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

namespace zub::command {

struct WalkLimits {
  int maxDepth = 64;
  size_t maxEntries = 2'000'000;    // directory entries looked at
  size_t maxDirectories = 200'000;  // directories visited
  double maxSeconds = 30;
  bool details = true;  // sizes and times; a bare listing needs neither (and saves a stat each)
};

struct WalkEntry {
  std::string name;  // CP437
  bool isDirectory = false;
  bool hidden = false;  // a name starting with "."
  uint64_t size = 0;
  std::filesystem::file_time_type modified{};
};

// Calls visit(dosDirectory, entries) for `root` (host path; DOS form dosRoot) and,
// when recursive, for every directory below it, parents before children, each
// directory's entries sorted by name. Returns "" or the reason the walk stopped
// early.
std::string WalkDirectories(
    const std::filesystem::path& root, const std::string& dosRoot, bool recursive,
    const WalkLimits& limits,
    const std::function<void(const std::string&, const std::vector<WalkEntry>&)>& visit);

}  // namespace zub::command
