#include "rar/host_tool.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/cleanup_registry.h"
#include "platform/work_directory.h"

extern char** environ;

namespace zub::rar {
namespace {

namespace fs = std::filesystem;

std::optional<fs::path> FindInPath(const std::string& program) {
  const char* tools = std::getenv("ZUB98_RAR_TOOLS");
  const char* path = tools ? tools : std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    start = end + 1;
    if (dir.empty()) continue;  // never the current directory
    fs::path candidate = fs::path(dir) / program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

struct RunResult {
  int status = -1;
  bool pastSizeLimit = false;  // stopped for writing past its file-size limit
  std::string output;
};

// In the child between fork and exec: only async-signal-safe calls. The
// signal handlers of the program (which restore the terminal and remove its
// files) must never run here, so every signal gets its default action back
// before the mask the parent set is lifted.
[[noreturn]] void ExecChild(char* const* args, pid_t parent, int outputFd,
                            const std::optional<uint64_t>& fileSizeLimit) {
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  for (int sig = 1; sig < NSIG; ++sig) ::sigaction(sig, &byDefault, nullptr);
  ::setpgid(0, 0);
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) ::_exit(127);  // the program died before the line above
  if (fileSizeLimit) {
    const rlimit limit{*fileSizeLimit, *fileSizeLimit};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(127);
  }
  const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null < 0) ::_exit(127);
  const int out = outputFd >= 0 ? outputFd : null;
  if (::dup2(null, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0) ::_exit(127);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::execve(args[0], args, environ);
  ::_exit(127);
}

// Runs argv[0] with the arguments, stdin from /dev/null; stdout and stderr are
// kept (up to a limit) when captureOutput, discarded otherwise.
RunResult Run(const std::vector<std::string>& argv, bool captureOutput,
              std::optional<uint64_t> fileSizeLimit = std::nullopt) {
  RunResult result;
  int pipeFds[2] = {-1, -1};
  if (captureOutput && ::pipe2(pipeFds, O_CLOEXEC) != 0) return result;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  sigset_t all, previous;
  sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &previous);
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) ExecChild(args.data(), parent, pipeFds[1], fileSizeLimit);
  int slot = -1;
  if (pid > 0) {
    ::setpgid(pid, pid);  // as the child does: whichever comes first
    slot = platform::cleanup::StopOnExit(pid);
  }
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (captureOutput) {
    ::close(pipeFds[1]);
    char buffer[4096];
    ssize_t n;
    while (pid > 0 && (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) {
      if (result.output.size() < 65536) result.output.append(buffer, static_cast<size_t>(n));
    }
    ::close(pipeFds[0]);
  }
  if (pid < 0) return result;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  platform::cleanup::ForgetGroup(slot);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.pastSizeLimit = WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
  return result;
}

// Debian's "unrar" may also be a free clone; only RARLAB's own banner counts.
bool IsRarlabUnrar(const fs::path& program) {
  RunResult r = Run({program.string()}, true);
  return r.output.find("UNRAR ") != std::string::npos &&
         r.output.find("freeware") != std::string::npos;
}

// The one regular file below dir (the tool may recreate the entry's folders).
std::optional<fs::path> SingleFileBelow(const fs::path& dir) {
  std::optional<fs::path> found;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_symlink(ec)) continue;
    if (it->is_regular_file(ec)) {
      if (found) return std::nullopt;
      found = it->path();
    }
  }
  return found;
}

}  // namespace

std::optional<HostTool> FindHostTool() {
  if (auto unrar = FindInPath("unrar"); unrar && IsRarlabUnrar(*unrar)) {
    return HostTool{ToolKind::RarlabUnrar, *unrar};
  }
  if (auto unar = FindInPath("unar")) return HostTool{ToolKind::Unar, *unar};
  return std::nullopt;
}

PrivateTempDir::PrivateTempDir() {
  std::error_code ec;
  const fs::path parent = platform::OwnFolderHostPath().value_or(fs::temp_directory_path(ec));
  fs::path pattern = parent / "zub-rar-XXXXXX";
  std::string buffer = pattern.string();
  if (!ec && ::mkdtemp(buffer.data())) path_ = buffer;  // mkdtemp makes it 0700
  if (!path_.empty()) slots_.push_back(platform::cleanup::RemoveOnExit(path_, true));
}

fs::path PrivateTempDir::Name(const std::string& relative, bool isFolder) {
  fs::path name = path_ / relative;
  slots_.push_back(platform::cleanup::RemoveOnExit(name, isFolder));
  return name;
}

PrivateTempDir::~PrivateTempDir() {
  for (int slot : slots_) platform::cleanup::Forget(slot);
  std::error_code ec;
  if (!path_.empty()) fs::remove_all(path_, ec);
}

std::optional<fs::path> UnpackWithTool(const HostTool& tool, const fs::path& archive, int index,
                                       const std::string& name, uint64_t declaredSize,
                                       const fs::path& outDir, std::string* why) {
  std::vector<std::string> argv;
  if (tool.kind == ToolKind::Unar) {
    argv = {tool.program.string(), "-q", "-f", "-D", "-o", outDir.string(), "-i", archive.string(),
            std::to_string(index)};
  } else {
    // -p- : never ask for a password; "--" ends the switches before the names.
    argv = {tool.program.string(), "e", "-y", "-inul", "-p-", "--", archive.string(), name,
            outDir.string() + "/"};
  }
  RunResult r = Run(argv, false, declaredSize);
  if (r.pastSizeLimit) {
    if (why) *why = "unpacked past its declared size: stopped";
    return std::nullopt;
  }
  if (r.status != 0) {
    if (why)
      *why =
          tool.program.filename().string() + " failed (exit code " + std::to_string(r.status) + ")";
    return std::nullopt;
  }
  auto file = SingleFileBelow(outDir);
  if (!file && why) *why = tool.program.filename().string() + " left no file";
  return file;
}

}  // namespace zub::rar
