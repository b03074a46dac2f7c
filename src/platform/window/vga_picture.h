// The VGA's picture of the virtual screen: 640 pixels wide, each cell 8 pixels
// wide and as many lines high as the text mode's font (25 rows of 16 lines, 33
// of 12, 43 and 50 of 8), coloured through the attribute palette and the DAC,
// with blinking text, the cursor's scan lines and the row-scan offset. Pure: the
// window draws it, the tests compare it, screenshots save it.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/screen.h"

namespace zub::platform {

constexpr int kPictureWidth = 640;

// One picture, pixels 0xAARRGGBB with alpha FF, row by row from the top.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  bool operator==(const Picture&) const = default;
};

// Where the blink counters of the VGA stand: blinking text shows its characters
// while blinkOn, the cursor shows while cursorOn.
struct BlinkPhases {
  bool blinkOn = true;
  bool cursorOn = true;
  bool operator==(const BlinkPhases&) const = default;
};

// The VGA counts frames at 70 Hz: the cursor changes every 8 frames, blinking
// text every 16.
constexpr double kFrameRate = 70.0;
BlinkPhases PhasesAt(double seconds);

// Pixel lines of a cell in the screen's text mode.
int CellHeight(const VirtualScreen& screen);

// The cursor's first and last scan line within the cell, as the VGA shows them,
// or nothing when no cursor is shown (hidden, off the screen, start after end).
// Shapes given for 8-line cells are scaled to taller cells, as the VGA BIOS's
// cursor emulation does.
std::optional<std::pair<int, int>> CursorLines(const VirtualScreen& screen);

// Which blink phases the visible page shows: the cursor's when a cursor is
// shown, the text's when a character on the page has the blink bit.
struct BlinkUse {
  bool cursor = false;
  bool text = false;
  bool operator==(const BlinkUse&) const = default;
};
BlinkUse BlinkUseOf(const VirtualScreen& screen);

// The phases at `seconds` as far as `use` shows them (the others read as on),
// so that two moments compare equal when the page looks the same at both.
BlinkPhases ShownPhasesAt(double seconds, BlinkUse use);

// The first moment after `seconds` at which a phase that `use` shows changes,
// or infinity when it shows none.
double NextBlinkStep(double seconds, BlinkUse use);

// Milliseconds a wait at `now` may last so that it ends by `deadline` (rounded
// up, so that it never ends before it) and within `timeoutMs` (negative: no
// limit of its own); -1 when neither limits it.
int WaitMilliseconds(double now, double deadline, int timeoutMs);

// Draws the visible page into `picture` (640 x rows * CellHeight).
void DrawPicture(const VirtualScreen& screen, BlinkPhases phases, Picture& picture);

}  // namespace zub::platform
