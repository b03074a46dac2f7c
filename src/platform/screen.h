// The virtual text screen: what a VGA text adapter holds, widened for terminals.
// Eight display pages of up to 60 rows (50 on the adapter) by up to 132 cells,
// the cursor, the current colours, the attribute palette and the DAC, the
// row-scan offset and the loaded font. The console operations work on it; a
// backend presents its visible page.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace zub::platform {

// The text mode's width, which the window always draws; a terminal wider than
// that gets a screen as wide as itself, up to kMaxColumns.
constexpr int kStandardColumns = 80;
constexpr int kMaxColumns = 132;
constexpr int kMaxRows = 60;
// The fewest rows the screens are laid out for when they follow a terminal.
constexpr int kMinRows = 24;
constexpr int kPages = 8;

// One cell: a CP437 character and an attribute (bits 0-3 foreground, 4-6
// background, 7 blink).
struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

// A page's rows are kMaxColumns cells apart whatever the screen's width.
using Page = std::array<Cell, kMaxRows * kMaxColumns>;

// A DAC register: red, green and blue, each 0-63.
struct DacColor {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const DacColor&) const = default;
};

struct VirtualScreen {
  VirtualScreen();

  std::array<Page, kPages> pages{};
  int rows = 25;
  int activePage = 0;   // where writes go
  int visiblePage = 0;  // what is shown
  // The width, kStandardColumns to kMaxColumns.
  int columns = kStandardColumns;

  // Cursor, 1-based. pendingWrap is set after a character was written into the
  // last column: the next character goes to the next row, as DOS output does.
  int cursorRow = 1;
  int cursorColumn = 1;
  bool pendingWrap = false;
  bool cursorVisible = false;
  int cursorFirstLine = 6;
  int cursorLastLine = 7;

  uint8_t attr = 0x07;  // colours of later writes

  std::array<uint8_t, 16> palette{};  // attribute palette registers, values 0-63
  std::array<DacColor, 256> dac{};    // DAC registers
  int rowScan = 0;                    // CRTC preset row scan, 0-15
  std::vector<uint8_t> font;          // 3072 bytes once a font is loaded

  // Grows with every change that can alter what is shown, so a backend presents
  // only when something changed.
  uint64_t version = 0;

  Cell& At(int page, int row, int column) {
    return pages[page][(row - 1) * kMaxColumns + column - 1];
  }
  const Cell& At(int page, int row, int column) const {
    return pages[page][(row - 1) * kMaxColumns + column - 1];
  }
  void Touch() { ++version; }

  // Resets palette and DAC to the standard 16-colour text-mode setting.
  void ResetColors();
};

// The 24-bit colour a text attribute colour (0-15) shows through the palette and
// DAC, as red, green and blue 0-255.
struct Rgb24 {
  uint8_t r, g, b;
};
Rgb24 ShownColor(const VirtualScreen& screen, int colorIndex);

}  // namespace zub::platform
