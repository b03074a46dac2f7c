#include "command/directory_walk.h"

#include <sys/stat.h>
#ifdef __linux__
#include <sys/vfs.h>
#endif

#include <algorithm>
#include <chrono>

#include "platform/cp437.h"

namespace zub::command {
namespace {

namespace fs = std::filesystem;

bool IsPseudoFileSystem(const fs::path& dir) {
  static const char* const kHostPseudo[] = {"/proc", "/sys", "/dev", "/run"};
  for (const char* p : kHostPseudo) {
    if (dir == p) return true;
  }
#ifdef __linux__
  struct statfs fsInfo {};
  if (::statfs(dir.c_str(), &fsInfo) != 0) return true;
  switch (static_cast<unsigned long>(fsInfo.f_type)) {
    case 0x9fa0:      // proc
    case 0x62656572:  // sysfs
    case 0x1cd1:      // devpts
    case 0x27e0eb:    // cgroup
    case 0x63677270:  // cgroup2
    case 0x64626720:  // debugfs
    case 0x74726163:  // tracefs
    case 0x73636673:  // securityfs
    case 0xcafe4a11:  // bpf
    case 0x6165676c:  // pstore
    case 0x62656570:  // configfs
    case 0x65735543:  // fusectl
    case 0x19800202:  // mqueue
    case 0x42494e4d:  // binfmt_misc
    case 0x0187:      // autofs: looking inside would mount things
    case 0xde5e81e0:  // efivarfs
    case 0xf97cff8c:  // selinuxfs
      return true;
  }
#endif
  return false;
}

class Walker {
 public:
  Walker(const WalkLimits& limits,
         const std::function<void(const std::string&, const std::vector<WalkEntry>&)>& visit)
      : limits_(limits), visit_(visit), start_(std::chrono::steady_clock::now()) {}

  void Walk(const fs::path& dir, const std::string& dos, bool recursive, int depth,
            dev_t parentDevice) {
    if (!stopped_.empty()) return;
    if (++directories_ > limits_.maxDirectories) return Stop("too many directories");
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count() >
        limits_.maxSeconds) {
      return Stop("time limit reached");
    }
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0) return;
    if (depth > 0 && st.st_dev != parentDevice && IsPseudoFileSystem(dir)) return;
    if (depth > 0 && (dir == "/proc" || dir == "/sys" || dir == "/dev" || dir == "/run")) return;

    std::vector<WalkEntry> entries;
    std::vector<fs::path> hostChildren;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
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
    std::sort(entries.begin(), entries.end(),
              [](const WalkEntry& a, const WalkEntry& b) { return a.name < b.name; });
    visit_(dos, entries);
    if (!recursive) return;
    if (depth >= limits_.maxDepth) return;
    std::string prefix = dos.empty() || dos.back() == '\\' ? dos : dos + "\\";
    for (const WalkEntry& e : entries) {
      if (e.isDirectory && !e.hidden) {
        Walk(dir / platform::Cp437ToUtf8(e.name), prefix + e.name, true, depth + 1, st.st_dev);
      }
    }
  }

  const std::string& stopped() const { return stopped_; }

 private:
  void Stop(const char* why) { stopped_ = why; }

  const WalkLimits& limits_;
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
