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
  std::string s =
      "\x1b[0;" + SgrColor(cell.fg, false, depth) + ";" + SgrColor(cell.bg, true, depth);
  if (cell.blink) s += ";5";
  return s + "m";
}

bool SameSize(const Frame& a, const Frame& b) {
  return a.rows == b.rows && a.columns == b.columns && a.cells.size() == b.cells.size();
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
  frame.columns = screen.columns;
  frame.cells.reserve(static_cast<size_t>(screen.rows * screen.columns));
  for (int row = 1; row <= screen.rows; ++row) {
    for (int column = 1; column <= screen.columns; ++column) {
      const Cell& cell = screen.At(screen.visiblePage, row, column);
      frame.cells.push_back({Cp437ToUnicode(cell.ch), colors[cell.attr & 15],
                             colors[(cell.attr >> 4) & 7], (cell.attr & 0x80) != 0});
    }
  }
  return frame;
}

namespace {

// Stands for a cell whose look is not known (a line the terminal has just
// blanked in its own default colours): it never equals a cell to be shown.
constexpr ShownCell kUnknownCell{U'\xFFFFFFFF', {}, {}, false};

struct Scroll {
  int top = 0, bottom = 0;  // the rows of the region, 1-based
  int by = 0;               // +1: its content moves up one row, -1: down one
};

int SameCells(const Frame& a, int rowA, const Frame& b, int rowB) {
  int same = 0;
  for (int column = 1; column <= a.columns; ++column)
    same += a.At(rowA, column) == b.At(rowB, column);
  return same;
}

// The region whose rows, moved by `by`, gain the most cells that need no
// redrawing: the run of rows with the largest sum of gains. Nothing when no
// run gains.
std::optional<Scroll> BestScroll(const Frame& shown, const Frame& next, int by) {
  int best = 0, bestFirst = 0, bestLast = 0, sum = 0, first = 0;
  for (int row = 1; row <= next.rows; ++row) {
    const int from = row + by;
    const int gain = from < 1 || from > next.rows
                         ? -next.columns
                         : SameCells(next, row, shown, from) - SameCells(next, row, shown, row);
    if (sum <= 0) {
      sum = 0;
      first = row;
    }
    sum += gain;
    if (sum > best) {
      best = sum;
      bestFirst = first;
      bestLast = row;
    }
  }
  // The row that comes in blank joins the region: below it moving up, above it moving down.
  if (best == 0) return std::nullopt;
  if (by > 0 && bestLast < next.rows) return Scroll{bestFirst, bestLast + 1, by};
  if (by < 0 && bestFirst > 1) return Scroll{bestFirst - 1, bestLast, by};
  return std::nullopt;
}

// What the terminal shows after the region scrolled.
Frame Scrolled(const Frame& shown, const Scroll& scroll) {
  Frame moved = shown;
  for (int row = scroll.top; row <= scroll.bottom; ++row) {
    const int from = row + scroll.by;
    for (int column = 1; column <= shown.columns; ++column) {
      moved.cells[static_cast<size_t>((row - 1) * shown.columns + column - 1)] =
          from >= scroll.top && from <= scroll.bottom ? shown.At(from, column) : kUnknownCell;
    }
  }
  return moved;
}

// Sets the region, scrolls it by one line with index (at its bottom) or reverse
// index (at its top), and gives the whole screen back as the region.
std::string ScrollSequence(const Scroll& scroll, FrameOrigin origin) {
  const int top = scroll.top + origin.row, bottom = scroll.bottom + origin.row;
  std::string out = "\x1b[0m\x1b[" + std::to_string(top) + ";" + std::to_string(bottom) + "r";
  out += scroll.by > 0 ? MoveTo(bottom, 1) + "\n" : MoveTo(top, 1) + "\x1bM";
  return out + "\x1b[r";
}

}  // namespace

std::string DrawFrameChanges(const Frame& shown, const Frame& next, ColorDepth depth,
                             FrameOrigin origin, bool canScroll) {
  std::string plain = DrawCellChanges(shown, next, depth, origin);
  if (!canScroll || !SameSize(shown, next)) return plain;
  // Scrolling a region moves what the terminal shows; the cells are then
  // compared again with what it shows after the move, and the shorter way wins.
  for (int by : {1, -1}) {
    auto scroll = BestScroll(shown, next, by);
    if (!scroll) continue;
    std::string scrolled = ScrollSequence(*scroll, origin) +
                           DrawCellChanges(Scrolled(shown, *scroll), next, depth, origin);
    if (scrolled.size() < plain.size()) plain = std::move(scrolled);
  }
  return plain;
}

std::string DrawCellChanges(const Frame& shown, const Frame& next, ColorDepth depth,
                            FrameOrigin origin) {
  std::string out;
  bool redraw = !SameSize(shown, next);
  if (redraw) out += "\x1b[0m\x1b[2J";
  std::optional<Pen> pen;
  int cursorRow = 0, cursorColumn = 0;  // where the terminal's cursor is; 0 = not known
  for (int row = 1; row <= next.rows; ++row) {
    for (int column = 1; column <= next.columns; ++column) {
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
      cursorColumn = column < next.columns ? column + 1 : 0;
    }
  }
  if (pen) out += "\x1b[0m";
  return out;
}

}  // namespace zub::platform
