// The window's built-in text fonts: 256 glyphs 8 pixels wide, one byte per pixel
// row (leftmost pixel in the high bit), for cells of 16, 12 and 8 pixel lines.
// They stand in for the fonts of a VGA's ROM; the program's own font, once
// loaded, is drawn instead on the 12-line screen.
#pragma once

#include <cstdint>
#include <span>

namespace zub::platform {

// The font for cells `cellHeight` lines high (16, 12 or 8).
std::span<const uint8_t> BuiltinFont(int cellHeight);

}  // namespace zub::platform
