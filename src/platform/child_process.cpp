#include "platform/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/cleanup_registry.h"

extern char** environ;

namespace zub::platform {
namespace {

constexpr size_t kOutputLimit = 65536;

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

// Reads the pipe to its end, keeping the first kOutputLimit bytes.
void ReadOutput(int fd, std::string& output) {
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
    if (output.size() < kOutputLimit) output.append(buffer, static_cast<size_t>(n));
  }
}

}  // namespace

ChildOutcome RunChild(const std::vector<std::string>& argv, bool captureOutput,
                      std::optional<uint64_t> fileSizeLimit) {
  ChildOutcome result;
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
    slot = cleanup::StopOnExit(pid);
  }
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (captureOutput) {
    ::close(pipeFds[1]);
    if (pid > 0) ReadOutput(pipeFds[0], result.output);
    ::close(pipeFds[0]);
  }
  if (pid < 0) return result;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  cleanup::ForgetGroup(slot);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.pastSizeLimit = WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
  return result;
}

bool IsExecutable(const std::filesystem::path& program) {
  return ::access(program.c_str(), X_OK) == 0;
}

}  // namespace zub::platform
