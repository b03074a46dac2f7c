#include "platform/rar/host_tool.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

extern char** environ;

namespace zub::platform::rar {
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
  std::string output;
};

// Runs argv[0] with the arguments, stdin from /dev/null; stdout and stderr are
// kept (up to a limit) when captureOutput, discarded otherwise.
RunResult Run(const std::vector<std::string>& argv, bool captureOutput) {
  RunResult result;
  int pipeFds[2] = {-1, -1};
  if (captureOutput && ::pipe2(pipeFds, O_CLOEXEC) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (captureOutput) {
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  int spawned = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (captureOutput) {
    ::close(pipeFds[1]);
    char buffer[4096];
    ssize_t n;
    while (spawned == 0 && (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) {
      if (result.output.size() < 65536) result.output.append(buffer, static_cast<size_t>(n));
    }
    ::close(pipeFds[0]);
  }
  if (spawned != 0) return result;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
  fs::path pattern = fs::temp_directory_path(ec) / "zub-rar-XXXXXX";
  std::string buffer = pattern.string();
  if (!ec && ::mkdtemp(buffer.data())) path_ = buffer;  // mkdtemp makes it 0700
}

PrivateTempDir::~PrivateTempDir() {
  std::error_code ec;
  if (!path_.empty()) fs::remove_all(path_, ec);
}

std::optional<fs::path> UnpackWithTool(const HostTool& tool, const fs::path& archive, int index,
                                       const std::string& name, const fs::path& outDir,
                                       std::string* why) {
  std::vector<std::string> argv;
  if (tool.kind == ToolKind::Unar) {
    argv = {tool.program.string(), "-q", "-f", "-D", "-o", outDir.string(), "-i", archive.string(),
            std::to_string(index)};
  } else {
    // -p- : never ask for a password; "--" ends the switches before the names.
    argv = {tool.program.string(), "e", "-y", "-inul", "-p-", "--", archive.string(), name,
            outDir.string() + "/"};
  }
  RunResult r = Run(argv, false);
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

}  // namespace zub::platform::rar
