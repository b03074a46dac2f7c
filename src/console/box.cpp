#include "console/box.h"

#include <algorithm>

#include "console/console.h"
#include "console/screen_layer.h"
#include "platform/ascii_text.h"

namespace zub::console {
namespace {

constexpr int kFirstSlot = 2;
constexpr int kLastSlot = 6;

struct FrameChars {
  char topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical, before, after;
};

constexpr FrameChars kDouble{'\xC9', '\xBB', '\xC8', '\xBC', '\xCD', '\xBA', '\xB5', '\xC6'};
constexpr FrameChars kSingle{'\xDA', '\xBF', '\xC0', '\xD9', '\xC4', '\xB3', '\xB4', '\xC3'};

const FrameChars* FrameOf(int style) {
  if (style == 1) return &kDouble;
  if (style == 2) return &kSingle;
  return nullptr;
}

int FreeSlot(const platform::Machine& m) {
  for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) {
    if (!m.slotInUse[slot]) return slot;
  }
  return -1;
}

// Exactly `width` characters from width 1 on; a width of 1 gives the left character alone, and so
// does 0 or less.
std::string Line(char left, char fill, char right, int width) {
  std::string line(1, left);
  line.append(static_cast<size_t>(std::max(width - 2, 0)), fill);
  if (width > 1) line += right;
  return line;
}

void DrawFrame(platform::Machine& m, const DrawBoxArgs& a, const FrameChars& f) {
  SetColor(m, a.foreground, a.background);
  WriteClipped(m, a.row, a.column, Line(f.topLeft, f.horizontal, f.topRight, a.width));
  const std::string inside = Line(f.vertical, ' ', f.vertical, a.width);
  // Both ends of the loop are held to the screen, so a very tall box costs no more than the
  // visible rows.
  const int lastInside = std::min(a.row + a.height - 2, ScreenRows(m));
  for (int r = std::max(a.row + 1, 1); r <= lastInside; ++r) WriteClipped(m, r, a.column, inside);
  if (a.height > 1) {
    WriteClipped(m, a.row + a.height - 1, a.column,
                 Line(f.bottomLeft, f.horizontal, f.bottomRight, a.width));
  }
}

// The range 179 to 218 holds the line characters of code page 437, including those of both frames.
// The cast is needed because char may be signed, which would make these codes negative.
bool IsLineDrawing(const std::string& t) {
  if (t.empty()) return false;
  auto code = static_cast<unsigned char>(t[0]);
  return code >= 179 && code <= 218;
}

// Sets a title or footer into a frame line: centred with a blank either side
// when it fits, without the blanks when only that fits, else cut after the
// corner. A cut text that starts with a line-drawing character is raw: it
// replaces the frame line between the corners instead of being bracketed.
void SetIntoLine(platform::Machine& m, const DrawBoxArgs& a, int line, const std::string& text) {
  // In a box at column 1, 80 wide, " Menu " has 6 characters and starts at 1 - 1 + 40 - 3 = 37.
  // The opening bracket is written there, so the text itself begins one column further right.
  auto startOf = [&a](const std::string& t) {
    return a.column - 1 + a.width / 2 - static_cast<int>(t.size()) / 2;
  };
  std::string t = " " + text + " ";
  int s = startOf(t);
  bool raw = false;
  if (s < a.column + 2) {
    t = platform::TrimBlanks(text);
    s = startOf(t);
    if (s < a.column + 2) {
      s = a.column + 1;
      raw = IsLineDrawing(t);
      // Between the corners lie width - 2 cells, and the brackets take two of them. A box 10 wide
      // leaves 6 characters of text, or 8 when raw.
      t = t.substr(0, static_cast<size_t>(std::max(a.width - (raw ? 2 : 4), 0)));
    }
  }
  // Raw text is written before the style is looked at, so it also appears in a box without a
  // frame.
  if (raw) {
    WriteClipped(m, line, s, t);
    return;
  }
  const FrameChars* f = FrameOf(a.style);
  if (f == nullptr || t.find_first_not_of(' ') == std::string::npos) return;
  WriteClipped(m, line, s, f->before + t + f->after);
}

// Copies the screen into the slot, noting the layout and the layers it shows.
void KeepScreenIn(platform::Machine& m, int slot) {
  CopyPage(m, 0, slot);
  m.slotSaves[slot] = {m.layout, m.screenLayers.size()};
}

// Puts the slot's screen back. One saved in an older layout (the screen has
// changed its rows since) is no picture of this one: the layers it showed draw
// themselves instead, and the slot keeps that.
void PutBack(platform::Machine& m, int slot) {
  const platform::Machine::SlotSave saved = m.slotSaves[slot];
  if (saved.layout == m.layout) {
    CopyPage(m, slot, 0);
    return;
  }
  SetColor(m, 7, 0);
  ClearScreen(m);
  RedrawLayers(m, saved.layersBelow);
  KeepScreenIn(m, slot);
  m.slotSaves[slot].layersBelow = saved.layersBelow;
}

}  // namespace

void SaveScreen(platform::Machine& m, int& saveSlot) {
  saveSlot = FreeSlot(m);
  if (saveSlot < 0) return;
  KeepScreenIn(m, saveSlot);
  m.slotInUse[saveSlot] = true;
}

// The box is drawn even when no slot was free. args.saveSlot then holds the result, so a second
// call with the same args saves again and overwrites the number of the first slot.
void DrawBox(platform::Machine& m, DrawBoxArgs& args) {
  if (args.saveSlot >= -1) SaveScreen(m, args.saveSlot);
  if (const FrameChars* f = FrameOf(args.style)) DrawFrame(m, args, *f);
  SetIntoLine(m, args, args.row, args.title);
  SetIntoLine(m, args, args.row + args.height - 1, args.footer);
}

ScreenLayer BoxLayer(platform::Machine& m, const DrawBoxArgs& box) {
  return ScreenLayer(m, [&m, box] {
    DrawBoxArgs again = box;
    again.saveSlot = -99;
    DrawBox(m, again);
  });
}

void RestoreScreen(platform::Machine& m, int& saveSlot) {
  if (!ShowSaved(m, saveSlot)) return;
  m.slotInUse[saveSlot] = false;
}

bool ShowSaved(platform::Machine& m, int saveSlot) {
  if (saveSlot < 0 || saveSlot > kLastSlot || !m.slotInUse[saveSlot]) return false;
  const int row = CursorRow(m);
  const int column = CursorColumn(m);
  const uint8_t attr = m.screen.attr;
  PutBack(m, saveSlot);
  m.screen.attr = attr;
  Locate(m, row, column);
  return true;
}

void ReleaseSlot(platform::Machine& m, int saveSlot) {
  if (saveSlot >= kFirstSlot && saveSlot <= kLastSlot) m.slotInUse[saveSlot] = false;
}

std::string PadOrCut(const std::string& text, int width) {
  std::string out = text.substr(0, static_cast<size_t>(std::max(width, 0)));
  out.resize(static_cast<size_t>(std::max(width, 0)), ' ');
  return out;
}

void WriteClipped(platform::Machine& m, int row, int column, std::string_view text) {
  if (row < 1 || row > ScreenRows(m)) return;
  if (column < 1) {
    const auto skip = static_cast<size_t>(1 - column);
    if (skip >= text.size()) return;
    text.remove_prefix(skip);
    column = 1;
  }
  const int columns = ScreenColumns(m);
  if (column > columns) return;
  text = text.substr(0, static_cast<size_t>(columns - column + 1));
  if (text.empty()) return;
  Locate(m, row, column);
  Write(m, text);
}

int UsableRows(const platform::Machine& m, int height) {
  return height > 0 ? std::min(height, ScreenRows(m)) : ScreenRows(m);
}

}  // namespace zub::console
