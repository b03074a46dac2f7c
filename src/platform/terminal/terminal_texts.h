// The texts the terminal backend writes of its own: what stays in the terminal
// after the program, and the notice shown while the window is too small.
#pragma once

#include <string>
#include <vector>

#include "platform/screen.h"

namespace zub::platform {

// The visible page as UTF-8 lines, each ended by "\n", trailing blanks trimmed and
// trailing empty rows dropped (a cleared screen gives nothing).
std::string ExitScreenText(const VirtualScreen& screen);

// The lines of the notice for a terminal of `columns` by `rows` cells that needs
// kColumns by `neededRows`.
std::vector<std::string> SizeNoticeLines(int columns, int rows, int neededRows);

}  // namespace zub::platform
