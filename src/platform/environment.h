// The environment as the program sees it: variables in CP437, host directories
// given in DOS form. When neither TEMP nor TMP is set, TMP reads as the host's
// temporary directory, so the work files land where the host keeps such files.
#pragma once

#include <string>
#include <vector>

#include "platform/drive_map.h"

namespace zub::platform {

std::string GetEnvironment(const DriveMap& drives, const std::string& name);

// The command-line text: the arguments after the program name, joined by blanks.
std::string CommandLineText(const std::vector<std::string>& arguments);

// This process's id, for scratch names no other running copy uses.
int ProcessId();

}  // namespace zub::platform
