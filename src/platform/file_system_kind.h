// What a folder walk needs to know of the file systems it passes: the device a
// folder lies on (a walk looks again only where it crosses into another) and
// whether a folder holds a kernel pseudo file system, where looking inside
// reads no files of the user's and may even mount things.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace zub::platform {

// The device of what has the path, a link not followed; nothing when there is
// nothing.
std::optional<uint64_t> DeviceOf(const std::filesystem::path& path);

// True for /proc, /sys, /dev and /run, for a mount whose type is a kernel
// pseudo file system (proc, sysfs, cgroup, debugfs, autofs, ...), and for a
// folder whose file system cannot be told.
bool IsPseudoFileSystem(const std::filesystem::path& dir);

}  // namespace zub::platform
