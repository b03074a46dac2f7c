// The picture a terminal shows of the virtual screen's visible page, and the
// escape sequences that change one such picture into the next by redrawing only
// the cells that differ (and setting colours only where they change).
#pragma once

#include <string>
#include <vector>

#include "platform/screen.h"
#include "platform/terminal/terminal_colors.h"

namespace zub::platform {

// One cell as shown: its glyph and the 24-bit colours the palette and DAC give it.
struct ShownCell {
  char32_t glyph = U' ';
  Rgb24 fg{170, 170, 170};
  Rgb24 bg{0, 0, 0};
  bool blink = false;
  bool operator==(const ShownCell& o) const {
    return glyph == o.glyph && blink == o.blink && fg.r == o.fg.r && fg.g == o.fg.g &&
           fg.b == o.fg.b && bg.r == o.bg.r && bg.g == o.bg.g && bg.b == o.bg.b;
  }
};

// A picture of `columns` by `rows` cells, row by row. An empty frame stands for a
// terminal whose content is unknown.
struct Frame {
  int rows = 0;
  int columns = 0;
  std::vector<ShownCell> cells;
  const ShownCell& At(int row, int column) const { return cells[(row - 1) * columns + column - 1]; }
};

// The visible page of `screen` as it is shown.
Frame BuildFrame(const VirtualScreen& screen);

// Where a frame's top-left cell lies on the terminal, less one: a window larger
// than the screen shows it centred.
struct FrameOrigin {
  int row = 0;
  int column = 0;
};

// The bytes that turn the terminal showing `shown` into showing `next` (both drawn
// from `origin`; autowrap is expected off). When `shown` is empty or of another
// size, the whole terminal is cleared and redrawn. With `canScroll` (the
// terminal has ANSI scroll regions) rows that moved up or down by one are
// scrolled in a region rather than redrawn, when that sends fewer bytes.
std::string DrawFrameChanges(const Frame& shown, const Frame& next, ColorDepth depth,
                             FrameOrigin origin = {}, bool canScroll = false);

// The same by redrawing changed cells only.
std::string DrawCellChanges(const Frame& shown, const Frame& next, ColorDepth depth,
                            FrameOrigin origin = {});

}  // namespace zub::platform
