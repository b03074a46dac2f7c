/*
 * Reads host variables as CP437, turning absolute host paths in TEMP and TMP into DOS paths
 * through the drive map, and supplies the argument text and process id.
 */
#include "platform/environment.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/cp437.h"
#include "platform/files.h"

namespace zub::platform {
namespace {

bool LooksLikeHostPath(const std::string& value) { return !value.empty() && value[0] == '/'; }

std::string Raw(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value ? std::string(value) : std::string();
}

}  // namespace

std::string GetEnvironment(const DriveMap& drives, const std::string& name) {
  std::string value = Raw(name);
  // Raw gives "" for an unset variable too, so set-but-empty counts as unset here.
  if (name == "TMP" && value.empty() && Raw("TEMP").empty()) {
    std::error_code ec;
    auto temp = std::filesystem::temp_directory_path(ec);
    value = ec ? std::string("/tmp") : temp.string();
  }
  // A value without a leading '/', such as C:\TMP, is only converted to CP437.
  if ((name == "TEMP" || name == "TMP") && LooksLikeHostPath(value))
    return ToDosPath(drives, value);
  return Utf8ToCp437(value);
}

std::string CommandLineText(const std::vector<std::string>& arguments) {
  std::string text;
  for (const auto& a : arguments) {
    if (!text.empty()) text += ' ';
    text += Utf8ToCp437(a);
  }
  return text;
}

int ProcessId() { return static_cast<int>(::getpid()); }

}  // namespace zub::platform
