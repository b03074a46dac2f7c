// Running another program as a child and waiting for it: started directly
// (never through a shell) with stdin from /dev/null, in a process group of its
// own that is killed when this program ends by a signal (and by the kernel when
// this program dies without one), optionally under a limit on the size of any
// file it writes. The program's own signal handlers never run in the child.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zub::platform {

struct ChildOutcome {
  int exitCode = -1;           // -1 when it could not be started or did not exit
  bool pastSizeLimit = false;  // stopped for writing past its file-size limit
  std::string output;          // stdout and stderr, up to 64 KiB, when captured
};

// Runs argv[0] (a host path) with the arguments and waits for it to end; its
// stdout and stderr are kept when `captureOutput`, discarded otherwise.
ChildOutcome RunChild(const std::vector<std::string>& argv, bool captureOutput,
                      std::optional<uint64_t> fileSizeLimit = std::nullopt);

// True when the host path is a file this user may run.
bool IsExecutable(const std::filesystem::path& program);

}  // namespace zub::platform
