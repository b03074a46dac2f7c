#include "platform/work_directory.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/cleanup_registry.h"
#include "platform/files.h"

namespace fs = std::filesystem;

namespace zub::platform {
namespace {

constexpr const char* kOwnPrefix = "~ZUB_";
constexpr const char* kOwnSuffix = ".TMP";
constexpr const char* kLockName = "~zub.lck";

// The folder this run made, and the lock that says it is in use.
struct OwnFolder {
  fs::path workDir;  // host path of the work directory it lies in
  fs::path host;
  std::string dos;
  // -1 means that no folder is open; opening and closing both decide by it.
  int lockFd = -1;
  std::vector<int> slots;
};
OwnFolder g_own;

// The error number comes in as a value, so building the string cannot change it before strerror
// reads it.
std::string Because(const char* what, int error) {
  return std::string(what) + ": " + std::strerror(error);
}

// Made when missing; then it must be a real directory of this user's, closed to
// others. One the earlier releases made (0755, so others could read but never
// write in it) is closed to 0700 instead of refused.
std::optional<std::string> CheckWorkDirectory(const fs::path& host) {
  if (::mkdir(host.c_str(), 0700) != 0 && errno != EEXIST) return Because("cannot be made", errno);
  struct stat st {};
  // lstat looks at the path itself, so a link is reported as a link and not as its target.
  if (::lstat(host.c_str(), &st) != 0) return Because("cannot be made", errno);
  if (S_ISLNK(st.st_mode)) return "is a symbolic link";
  if (!S_ISDIR(st.st_mode)) return "is not a directory";
  if (st.st_uid != ::geteuid()) return "belongs to another user";
  // Write access for others is refused, not repaired, since closing the directory would not undo
  // what they could have put in it: 0775 & 022 leaves 020 and fails.
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return "is open to other users";
  if ((st.st_mode & 077) != 0 && ::chmod(host.c_str(), 0700) != 0) {
    return Because("cannot be closed to other users", errno);
  }
  return std::nullopt;
}

// A folder of a copy that no longer runs: its lock is free, or it has none and
// the process its name gives is gone.
bool IsStale(const fs::path& folder, const std::string& name) {
  int fd = ::open((folder / kLockName).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    // The owner's lock makes this fail at once instead of waiting. A lock gained here is released
    // again by the close.
    bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
  }
  // "~ZUB_1234.TMP" has 13 characters, less 5 and 4, which leaves "1234". A numbered name such as
  // "~ZUB_1234-1.TMP" is not all digits and counts as in use. Nine digits at most keep the number
  // within pid_t.
  const std::string digits = name.substr(
      std::strlen(kOwnPrefix), name.size() - std::strlen(kOwnPrefix) - std::strlen(kOwnSuffix));
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos ||
      digits.size() > 9)
    return false;
  // Signal 0 only asks whether the process exists. Failing with EPERM means it runs under another
  // user, so ESRCH alone proves it gone.
  return ::kill(static_cast<pid_t>(std::stol(digits)), 0) != 0 && errno == ESRCH;
}

void RemoveStaleFolders(const fs::path& workDir) {
  std::error_code ec;
  for (fs::directory_iterator it(workDir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // At least one character must stand between prefix and suffix; a shorter name would make the
    // length in IsStale wrap around.
    if (name.size() <= std::strlen(kOwnPrefix) + std::strlen(kOwnSuffix) ||
        name.rfind(kOwnPrefix, 0) != 0 || !name.ends_with(kOwnSuffix)) {
      continue;
    }
    std::error_code ec2;
    // is_directory follows links, so a link to a directory needs the second test to be passed
    // over.
    if (!it->is_directory(ec2) || it->is_symlink(ec2)) continue;
    if (it->path() != g_own.host && IsStale(it->path(), name)) fs::remove_all(it->path(), ec2);
  }
}

// Makes this run's folder exclusively and takes its lock.
std::optional<std::string> MakeOwnFolder(const DriveMap& drives, const fs::path& workDir,
                                         const std::vector<std::string>& scratchNames) {
  const std::string base = kOwnPrefix + std::to_string(::getpid());
  fs::path folder;
  // Process 1234 tries "~ZUB_1234.TMP", then "~ZUB_1234-1.TMP" and so on to "-100". mkdir fails on
  // an existing name, so a folder left under a reused process number is never taken over.
  for (int n = 0;; ++n) {
    folder = workDir / (base + (n ? "-" + std::to_string(n) : "") + kOwnSuffix);
    if (::mkdir(folder.c_str(), 0700) == 0) break;
    if (errno != EEXIST || n >= 100) return Because("cannot be written", errno);
  }
  const fs::path lock = folder / kLockName;
  int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, because close and remove_all may change errno.
    const int error = errno;
    if (fd >= 0) ::close(fd);
    std::error_code ec;
    fs::remove_all(folder, ec);
    return Because("cannot be written", error);
  }
  g_own.workDir = workDir;
  g_own.host = folder;
  g_own.lockFd = fd;
  g_own.dos = ToDosPath(drives, folder) + "\\";
  g_own.slots.push_back(cleanup::RemoveOnExit(folder, true));
  g_own.slots.push_back(cleanup::RemoveOnExit(lock));
  for (const std::string& name : scratchNames) {
    if (auto host = ToHostPath(drives, g_own.dos + name))
      g_own.slots.push_back(cleanup::RemoveOnExit(*host));
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> DefaultWorkDirectory(const DriveMap& drives) {
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  if (set("TEMP") || set("TMP")) return std::nullopt;
  fs::path dir;
  // Only an absolute path counts; otherwise the temporary directory serves, where the user id in
  // the name keeps users apart.
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
    dir = fs::path(runtime) / "~ZUB_DOS.TMP";
  } else {
    std::error_code ec;
    fs::path temp = fs::temp_directory_path(ec);
    if (ec) temp = "/tmp";
    dir = temp / ("~ZUB_DOS-" + std::to_string(::geteuid()) + ".TMP");
  }
  return ToDosPath(drives, dir) + "\\";
}

std::optional<std::string> OpenWorkDirectory(const DriveMap& drives, std::string_view workDir,
                                             const std::vector<std::string>& scratchNames,
                                             std::string* problem) {
  auto fail = [problem](std::string why) -> std::optional<std::string> {
    if (problem) *problem = std::move(why);
    return std::nullopt;
  };
  std::string error;
  auto host = ToHostPath(drives, workDir, &error);
  if (!host) return fail("cannot be made: " + error);
  *host = host->lexically_normal();
  // A final slash leaves an empty filename. It is dropped because lstat on "/tmp/x/" would follow
  // a link at x, and because the path is compared with g_own.workDir below.
  if (host->has_filename() == false) *host = host->parent_path();
  if (auto why = CheckWorkDirectory(*host)) return fail(*why);
  SetPrivateDirectory(*host);
  if (g_own.lockFd >= 0 && g_own.workDir == *host) return g_own.dos;
  // Must come before MakeOwnFolder, which overwrites g_own and would lose the old descriptor and
  // slots.
  CloseWorkDirectory();
  RemoveStaleFolders(*host);
  if (auto why = MakeOwnFolder(drives, *host, scratchNames)) return fail(*why);
  return g_own.dos;
}

std::optional<fs::path> OwnFolderHostPath() {
  if (g_own.lockFd < 0) return std::nullopt;
  return g_own.host;
}

// Does nothing when no folder is open, so it may be called repeatedly. The lock is closed only
// after the removal, so no other run finds it free while files are still being deleted.
void CloseWorkDirectory() {
  if (g_own.lockFd < 0) return;
  for (int slot : g_own.slots) cleanup::Forget(slot);
  std::error_code ec;
  fs::remove_all(g_own.host, ec);
  ::close(g_own.lockFd);
  g_own = {};
}

std::optional<fs::path> MakePrivateFolder(const fs::path& parent, const std::string& prefix) {
  std::string pattern = (parent / (prefix + "XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) return std::nullopt;  // mkdtemp makes it 0700
  return fs::path(pattern);
}

}  // namespace zub::platform
