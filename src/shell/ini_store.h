// Single values of the settings file: [Section] headers and key=value lines.
#pragma once

#include <string>

#include "console/cycle.h"
#include "platform/machine.h"

namespace zub::shell {

// The value of `key` in `section`, or defaultValue. `file` becomes the path found
// (or "" when the file is found nowhere).
std::string IniRead(platform::Machine& m, console::Cycle& c, std::string& file,
                    const std::string& section, const std::string& key,
                    const std::string& defaultValue);

// Sets `key` in `section` to `value`, adding what is missing. The file is
// replaced only by a complete new version.
void IniWrite(platform::Machine& m, console::Cycle& c, const std::string& file,
              const std::string& section, const std::string& key, const std::string& value);

}  // namespace zub::shell
