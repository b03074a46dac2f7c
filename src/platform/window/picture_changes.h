// What changed between two pictures, as few rectangles: for each band of
// `bandHeight` pixel lines (a text row), the span from the first to the last
// 8-pixel cell that differs. The window sends only these to the display, so a
// blinking cursor costs one cell, not the whole window.
#pragma once

#include <vector>

#include "platform/window/letterbox.h"
#include "platform/window/vga_picture.h"

namespace zub::platform {

// Pictures of different sizes differ as a whole.
std::vector<Box> ChangedAreas(const Picture& before, const Picture& after, int bandHeight);

}  // namespace zub::platform
