// Codes of cheat devices in the lines of a text cheat: a line that is nothing but
// one code in a form the platform's devices use (Game Genie letter codes, Action
// Replay / GameShark / Pro Action Replay hexadecimal codes) is a code; nothing
// else is taken for one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "modules/cht_cheat.h"

namespace zub::modules {

// True when `line` (blanks around it ignored) is one code that a cheat device of
// platform `platformKey` (the platform list's key, any case) takes.
bool IsDeviceCode(std::string_view line, std::string_view platformKey);

// The cheats of a text (CP437, lines ending in CR LF or LF): each run of code
// lines is one cheat, described by the text line that heads it (the nearest line
// above that is no code and no language marker), or by `title` when none does.
std::vector<ChtCheat> DeviceCodesInText(std::string_view text, std::string_view platformKey,
                                        const std::string& title);

}  // namespace zub::modules
