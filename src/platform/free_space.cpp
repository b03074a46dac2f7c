/*
 * Asks the host for the space available to the user, at the nearest existing folder on the way up.
 */
#include "platform/free_space.h"

#include <filesystem>

#include "platform/files.h"

namespace zub::platform {

std::optional<uint64_t> FreeSpace(const DriveMap& drives, std::string_view dosPath) {
  auto host = ToHostPath(drives, dosPath);
  if (!host) return std::nullopt;
  std::error_code ec;
  // Made absolute so that climbing by parent_path ends at the root, not at an empty path.
  std::filesystem::path at = std::filesystem::absolute(*host, ec).lexically_normal();
  if (ec) return std::nullopt;
  while (!std::filesystem::exists(at, ec) && at.has_relative_path()) at = at.parent_path();
  const std::filesystem::space_info space = std::filesystem::space(at, ec);
  if (ec) return std::nullopt;
  return space.available;
}

}  // namespace zub::platform
