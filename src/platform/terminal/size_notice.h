// The notice the terminal backend shows while the window is too small.
#pragma once

#include <string>
#include <vector>

#include "platform/screen.h"

namespace zub::platform {

// The lines of the notice for a terminal of `columns` by `rows` cells that needs
// `neededColumns` by `neededRows`.
std::vector<std::string> SizeNoticeLines(int columns, int rows, int neededColumns, int neededRows);

}  // namespace zub::platform
