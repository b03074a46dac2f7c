// Free space on the host's file systems.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/drive_map.h"

namespace zub::platform {

// The bytes this user may still write on the file system that holds the DOS
// path, or its nearest folder that exists (a folder not made yet); nothing when
// it cannot be told.
std::optional<uint64_t> FreeSpace(const DriveMap& drives, std::string_view dosPath);

}  // namespace zub::platform
