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
// The first moment after `seconds` at which a phase changes.
double NextPhaseChange(double seconds);

// Pixel lines of a cell in the screen's text mode.
int CellHeight(const VirtualScreen& screen);

// The cursor's first and last scan line within the cell, as the VGA shows them,
// or nothing when no cursor is shown (hidden, off the screen, start after end).
// Shapes given for 8-line cells are scaled to taller cells, as the VGA BIOS's
// cursor emulation does.
std::optional<std::pair<int, int>> CursorLines(const VirtualScreen& screen);

// True when something on the visible page changes with the blink phases.
bool BlinkMatters(const VirtualScreen& screen);

// Draws the visible page into `picture` (640 x rows * CellHeight).
void DrawPicture(const VirtualScreen& screen, BlinkPhases phases, Picture& picture);

}  // namespace zub::platform
