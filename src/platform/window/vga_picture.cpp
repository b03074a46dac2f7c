/*
 * Turns a virtual screen and a moment in time into pixels, and works out when blinking alone will
 * next change them. Time becomes a whole frame number from which both blink phases derive, so
 * drawing and waiting count by the same frames. The cell height follows from the row count and in
 * turn picks the font, scales the cursor and sets the picture's height. Nothing is kept between
 * calls: the caller owns the picture that is overwritten.
 */
#include "platform/window/vga_picture.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <limits>
#include <span>

#include "platform/window/builtin_fonts.h"

namespace zub::platform {
namespace {

constexpr int kCursorFrames = 8;
constexpr int kBlinkFrames = 16;

long long FrameAt(double seconds) {
  return static_cast<long long>(std::floor(seconds * kFrameRate));
}

uint32_t Argb(Rgb24 c) {
  return 0xFF000000u | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | uint32_t{c.b};
}

std::span<const uint8_t> FontOf(const VirtualScreen& screen, int cellHeight) {
  // A shorter font would be read past its end by the higher character codes.
  if (cellHeight == 12 && screen.font.size() >= 256 * 12) return screen.font;
  return BuiltinFont(cellHeight);
}

}  // namespace

BlinkPhases PhasesAt(double seconds) {
  long long frame = FrameAt(seconds);
  return {(frame / kBlinkFrames) % 2 == 0, (frame / kCursorFrames) % 2 == 0};
}

int CellHeight(const VirtualScreen& screen) {
  if (screen.rows == 33) return 12;
  if (screen.rows > 33) return 8;
  return 16;
}

std::optional<std::pair<int, int>> CursorLines(const VirtualScreen& screen) {
  if (!screen.cursorVisible || screen.cursorRow < 1 || screen.cursorRow > screen.rows) {
    return std::nullopt;
  }
  int first = screen.cursorFirstLine, last = screen.cursorLastLine;
  // Tested before the mask below, which drops this bit.
  if (first & 0x20) return std::nullopt;  // bit 5 of the start register turns it off
  first &= 31;
  last &= 31;
  const int height = CellHeight(screen);
  if (height > 8 && first < 8 && last < 8) {
    // A two-line shape stays two lines instead of thickening: 6 to 7 becomes 14 to 15 in a 16-line
    // cell. Other shapes scale by the lower edge of each line, so 0 to 7 becomes 1 to 15.
    first = last == first + 1 ? (last + 1) * height / 8 - 2 : (first + 1) * height / 8 - 1;
    last = (last + 1) * height / 8 - 1;
  }
  if (first > last || first >= height) return std::nullopt;
  return std::pair{first, std::min(last, height - 1)};
}

BlinkUse BlinkUseOf(const VirtualScreen& screen) {
  BlinkUse use;
  use.cursor = CursorLines(screen).has_value();
  for (int row = 1; row <= screen.rows && !use.text; ++row) {
    for (int column = 1; column <= kStandardColumns && !use.text; ++column)
      use.text = (screen.At(screen.visiblePage, row, column).attr & 0x80) != 0;
  }
  return use;
}

BlinkPhases ShownPhasesAt(double seconds, BlinkUse use) {
  BlinkPhases phases = PhasesAt(seconds);
  return {phases.blinkOn || !use.text, phases.cursorOn || !use.cursor};
}

double NextBlinkStep(double seconds, BlinkUse use) {
  // Multiples of 16 frames are also multiples of 8, so the cursor's step covers the text's changes
  // too. With a cursor shown, frame 20 gives 24.
  const int step = use.cursor ? kCursorFrames : use.text ? kBlinkFrames : 0;
  if (step == 0) return std::numeric_limits<double>::infinity();
  long long next = (FrameAt(seconds) / step + 1) * step;
  return static_cast<double>(next) / kFrameRate;
}

int WaitMilliseconds(double now, double deadline, int timeoutMs) {
  if (!std::isfinite(deadline)) return timeoutMs < 0 ? -1 : timeoutMs;
  double ms = std::ceil((deadline - now) * 1000.0);
  // The bound is checked before the cast, which is undefined for a double beyond int's range. A
  // deadline already past gives 0.
  int untilDeadline = ms <= 0 ? 0 : ms >= INT_MAX ? INT_MAX : static_cast<int>(ms);
  return timeoutMs < 0 ? untilDeadline : std::min(timeoutMs, untilDeadline);
}

void DrawPicture(const VirtualScreen& screen, BlinkPhases phases, Picture& picture) {
  const int height = CellHeight(screen);
  picture.width = kPictureWidth;
  picture.height = screen.rows * height;
  picture.pixels.assign(static_cast<size_t>(picture.width * picture.height), 0xFF000000u);
  std::array<uint32_t, 16> colors{};
  for (int i = 0; i < 16; ++i) colors[i] = Argb(ShownColor(screen, i));
  const std::span<const uint8_t> font = FontOf(screen, height);
  const auto cursor = phases.cursorOn ? CursorLines(screen) : std::nullopt;

  for (int y = 0; y < picture.height; ++y) {
    // The preset row scan starts the picture that many lines into the first
    // row; what lies below the last row shows as black.
    const int source = y + screen.rowScan;
    const int row = source / height, line = source % height;
    if (row >= screen.rows) continue;
    uint32_t* out = &picture.pixels[static_cast<size_t>(y * picture.width)];
    // The window draws the standard text mode: 80 columns, never wider.
    for (int column = 0; column < kStandardColumns; ++column) {
      const Cell& cell = screen.At(screen.visiblePage, row + 1, column + 1);
      uint8_t bits = font[static_cast<size_t>(cell.ch * height + line)];
      if ((cell.attr & 0x80) && !phases.blinkOn) bits = 0;
      // Follows the blink test so that the cursor still shows over a character blinked off.
      if (cursor && row == screen.cursorRow - 1 && column == screen.cursorColumn - 1 &&
          line >= cursor->first && line <= cursor->second) {
        bits = 0xFF;
      }
      // Bit 7 of the attribute is the blink flag, which leaves three bits for the background:
      // colours 0 to 7.
      const uint32_t fg = colors[cell.attr & 15], bg = colors[(cell.attr >> 4) & 7];
      for (int x = 0; x < 8; ++x) *out++ = (bits & (0x80 >> x)) ? fg : bg;
    }
  }
}

}  // namespace zub::platform
