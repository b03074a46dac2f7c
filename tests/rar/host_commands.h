// Running host programs from the tests (the archive readers we check against).
#pragma once

#include <sys/wait.h>
#include <cstdio>
#include <filesystem>
#include <string>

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

// node-unrar-js as tools/bootstrap.sh installs it (pinned by
// tests/node/package-lock.json); "" when it or node is missing. The tests never
// install it themselves.
inline std::string NodeUnrarModule() {
  const std::filesystem::path module =
      std::filesystem::path(ZUB_SOURCE_DIR) / "tests" / "node" / "node_modules" / "node-unrar-js";
  if (!std::filesystem::exists(module / "package.json") || !HostHas("node")) return {};
  return module.string();
}

inline constexpr const char* kNoNodeUnrar =
    "node or node-unrar-js is not installed (tools/bootstrap.sh installs it)";

}  // namespace zub::test
