// Runs a piece of a test in a child process under a restriction that would
// disturb the rest of the test run: a directory it cannot write, or a limit on
// the size of the files it writes.
#pragma once

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>

namespace zub::test {

// The child's exit status, or -1 when it did not exit normally.
inline int RunInChild(const std::function<int()>& body) {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Runs `body` where `dir` cannot be written. Root writes everywhere, so a root
// test drops to the unprivileged user "nobody" in the child; files the body must
// write elsewhere have to be writable by everyone. Exit status 99: the
// restriction could not be set up.
inline int RunWithReadOnlyDirectory(const std::filesystem::path& dir,
                                    const std::function<int()>& body) {
  // The unprivileged child must still reach the directory.
  std::error_code ec;
  std::filesystem::permissions(
      dir.parent_path(), std::filesystem::perms::others_exec | std::filesystem::perms::others_read,
      std::filesystem::perm_options::add, ec);
  ::chmod(dir.c_str(), 0555);
  int status = RunInChild([&] {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 99;
    return body();
  });
  ::chmod(dir.c_str(), 0755);
  return status;
}

// Runs `body` with files limited to `bytes`: a write past it fails (EFBIG) as on a
// full disk.
inline int RunWithFileSizeLimit(rlim_t bytes, const std::function<int()>& body) {
  return RunInChild([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{bytes, bytes};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 99;
    return body();
  });
}

}  // namespace zub::test
