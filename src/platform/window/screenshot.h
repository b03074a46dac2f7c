// F12 in the window: the picture saved as zub98dos-N.png in a folder, N the
// first number whose file does not exist yet.
#pragma once

#include <string>

#include "platform/window/vga_picture.h"

namespace zub::platform {

// Returns the name of the file written, or "" when none could be.
[[nodiscard]] std::string SaveScreenshot(const std::string& directory, const Picture& picture);

}  // namespace zub::platform
