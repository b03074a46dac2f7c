// Running host programs from the tests (the archive readers we check against).
#pragma once

#include <cstdio>
#include <filesystem>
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

// Installs node-unrar-js into the build tree once; "" when npm or node is missing
// or the install failed. Tests run in parallel, so the install is serialised by a
// lock and marked complete only after npm succeeded.
inline std::string NodeUnrarModule() {
  std::filesystem::path prefix = std::filesystem::path(ZUB_BINARY_DIR) / "node";
  std::filesystem::path module = prefix / "node_modules" / "node-unrar-js";
  std::filesystem::path done = prefix / "installed";
  if (!std::filesystem::exists(done)) {
    if (!HostHas("npm") || !HostHas("node") || !HostHas("flock")) return {};
    std::error_code ec;
    std::filesystem::create_directories(prefix, ec);
    auto install = RunHost("flock " + (prefix / "lock").string() + " sh -c '[ -e " + done.string() +
                           " ] || { npm install --silent --prefix " + prefix.string() +
                           " node-unrar-js && touch " + done.string() + "; }'");
    if (install.status != 0)
      std::fprintf(stderr, "npm install failed:\n%s\n", install.output.c_str());
  }
  return std::filesystem::exists(done) ? module.string() : std::string();
}

}  // namespace zub::test
