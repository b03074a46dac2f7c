// Running host programs from the tests (the archive readers we check against).
#pragma once

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace zub::test {

struct CommandResult {
  int status = -1;  // exit code, -1 when the command could not run
  std::string output;
};

// Runs a shell command line built by the test from fixed words and temporary paths.
inline CommandResult RunHost(const std::string& commandLine) {
  CommandResult result;
  FILE* pipe = ::popen((commandLine + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
  int status = ::pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

inline bool HostHas(const std::string& program) {
  return RunHost("command -v " + program + " >/dev/null").status == 0;
}

}  // namespace zub::test
