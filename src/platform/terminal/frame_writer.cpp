#include "platform/terminal/frame_writer.h"

#include <array>
#include <optional>

#include "platform/cp437.h"

namespace zub::platform {
namespace {

struct Pen {
  Rgb24 fg, bg;
  bool blink;
};

bool SamePen(const Pen& pen, const ShownCell& cell) {
  ShownCell a{U' ', pen.fg, pen.bg, pen.blink};
  ShownCell b{U' ', cell.fg, cell.bg, cell.blink};
  return a == b;
}

std::string Sgr(const ShownCell& cell, ColorDepth depth) {
  std::string s = "\x1b[0;" + SgrColor(cell.fg, false, depth) + ";" + SgrColor(cell.bg, true, depth);
  if (cell.blink) s += ";5";
  return s + "m";
}

std::string MoveTo(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

}  // namespace

Frame BuildFrame(const VirtualScreen& screen) {
  std::array<Rgb24, 16> colors;
  for (int i = 0; i < 16; ++i) colors[i] = ShownColor(screen, i);
  Frame frame;
  frame.rows = screen.rows;
  frame.cells.reserve(static_cast<size_t>(screen.rows) * kColumns);
  const Page& page = screen.pages[screen.visiblePage];
  for (int i = 0; i < screen.rows * kColumns; ++i) {
    const Cell& cell = page[i];
    frame.cells.push_back({Cp437ToUnicode(cell.ch), colors[cell.attr & 15],
                           colors[(cell.attr >> 4) & 7], (cell.attr & 0x80) != 0});
  }
  return frame;
}

std::string DrawFrameChanges(const Frame& shown, const Frame& next, ColorDepth depth,
                             FrameOrigin origin) {
  std::string out;
  bool redraw = shown.rows != next.rows || shown.cells.size() != next.cells.size();
  if (redraw) out += "\x1b[0m\x1b[2J";
  std::optional<Pen> pen;
  int cursorRow = 0, cursorColumn = 0;  // where the terminal's cursor is; 0 = not known
  for (int row = 1; row <= next.rows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const ShownCell& cell = next.At(row, column);
      if (!redraw && shown.At(row, column) == cell) continue;
      if (row != cursorRow || column != cursorColumn) {
        out += MoveTo(row + origin.row, column + origin.column);
      }
      if (!pen || !SamePen(*pen, cell)) {
        out += Sgr(cell, depth);
        pen = Pen{cell.fg, cell.bg, cell.blink};
      }
      AppendUtf8(out, cell.glyph);
      cursorRow = row;
      // With autowrap off the cursor stays in the last column after writing there.
      cursorColumn = column < kColumns ? column + 1 : 0;
    }
  }
  if (pen) out += "\x1b[0m";
  return out;
}

}  // namespace zub::platform
