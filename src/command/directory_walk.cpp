/*
 * Visits a directory, hands its sorted entries to the callback and then descends into its
 * subdirectories, depth first. One Walker serves the whole walk, so its counters and start time
 * cover the tree, not a single directory. The first limit reached puts its reason in stopped_,
 * which makes the remaining Walk calls return at once while the recursion unwinds.
 */
#include "command/directory_walk.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/cp437.h"
#include "platform/file_system_kind.h"

namespace zub::command {
namespace {

namespace fs = std::filesystem;

class Walker {
 public:
  Walker(const WalkLimits& limits,
         const std::function<void(const std::string&, const std::vector<WalkEntry>&)>& visit)
      : limits_(limits), visit_(visit), start_(std::chrono::steady_clock::now()) {}

  void Walk(const fs::path& dir, const std::string& dos, bool recursive, int depth,
            uint64_t parentDevice) {
    if (!stopped_.empty()) return;
    if (++directories_ > limits_.maxDirectories) return Stop("too many directories");
    // The clock is read once per directory, so a single large directory can run past the limit
    // before it is noticed.
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count() >
        limits_.maxSeconds) {
      return Stop("time limit reached");
    }
    const std::optional<uint64_t> device = platform::DeviceOf(dir);
    if (!device) return;
    // The depth test exempts the root: a pseudo file system named as the starting point is listed,
    // but one met on the way down is skipped.
    if (depth > 0 && *device != parentDevice && platform::IsPseudoFileSystem(dir)) return;
    if (depth > 0 && (dir == "/proc" || dir == "/sys" || dir == "/dev" || dir == "/run")) return;

    std::vector<WalkEntry> entries;
    std::vector<fs::path> hostChildren;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      // Stopping here skips visit_, so the directory being read is not reported in part.
      if (++entriesSeen_ > limits_.maxEntries) return Stop("too many entries");
      std::error_code ec2;
      WalkEntry e;
      e.name = platform::Utf8ToCp437(it->path().filename().string());
      e.hidden = !e.name.empty() && e.name[0] == '.';
      // A link is never taken for a directory, so no walk leaves the tree through one.
      e.isDirectory = !it->is_symlink(ec2) && it->is_directory(ec2);
      if (limits_.details) {
        if (!e.isDirectory) e.size = it->is_regular_file(ec2) ? it->file_size(ec2) : 0;
        e.modified = it->last_write_time(ec2);
      }
      entries.push_back(std::move(e));
    }
    // The order is by the bytes of the CP437 name, so "B" comes before "a".
    std::sort(entries.begin(), entries.end(),
              [](const WalkEntry& a, const WalkEntry& b) { return a.name < b.name; });
    visit_(dos, entries);
    if (!recursive) return;
    // A directory at maxDepth is still visited; only its children are left out, and other branches
    // go on.
    if (depth >= limits_.maxDepth) return;
    std::string prefix = dos.empty() || dos.back() == '\\' ? dos : dos + "\\";
    for (const WalkEntry& e : entries) {
      if (e.isDirectory && !e.hidden) {
        Walk(dir / platform::Cp437ToUtf8(e.name), prefix + e.name, true, depth + 1, *device);
      }
    }
  }

  const std::string& stopped() const { return stopped_; }

 private:
  void Stop(const char* why) { stopped_ = why; }

  const WalkLimits& limits_;
  // Both references belong to the caller and must outlive the Walker.
  const std::function<void(const std::string&, const std::vector<WalkEntry>&)>& visit_;
  std::chrono::steady_clock::time_point start_;
  size_t directories_ = 0, entriesSeen_ = 0;
  std::string stopped_;
};

}  // namespace

std::string WalkDirectories(
    const fs::path& root, const std::string& dosRoot, bool recursive, const WalkLimits& limits,
    const std::function<void(const std::string&, const std::vector<WalkEntry>&)>& visit) {
  Walker walker(limits, visit);
  walker.Walk(root, dosRoot, recursive, 0, 0);
  return walker.stopped();
}

}  // namespace zub::command
