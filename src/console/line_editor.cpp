#include "console/line_editor.h"

#include <algorithm>

#include "console/box.h"
#include "console/console.h"
#include "console/key_codes.h"
#include "console/screen_layer.h"

namespace zub::console {
namespace {

constexpr int kLastScanLine = 7;
constexpr int kInsertShape = 6;
constexpr int kOverwriteShape = 4;

// The field on the screen and the editing state. pos is 1-based; the window
// shown starts at text position pos - (col - c0).
struct Field {
  int row = 1, c0 = 1, c1 = 1;
  int fg = 7, bg = 0;
  int maxLength = 0;
  std::string e;
  int pos = 1;
  int col = 1;

  int Length() const { return static_cast<int>(e.size()); }
  void Back() {
    --pos;
    if (col != c0) --col;
  }
  void Forward() {
    ++pos;
    if (col != c1) ++col;
  }
  void ToEnd() {
    pos = Length() + 1;
    col = std::min(Length() + c0, c1);
  }
};

void DrawField(platform::Machine& m, const Field& f) {
  const int width = f.c1 - f.c0 + 1;
  const int start = std::max(f.pos - (f.col - f.c0), 1);
  std::string window = PadOrCut(start <= f.Length() ? f.e.substr(start - 1) : "", width);
  window.erase(window.find_last_not_of(' ') + 1);
  const int shown = static_cast<int>(window.size());
  int underscores = (f.maxLength < width ? f.maxLength : width) - shown;
  window.append(static_cast<size_t>(std::max(underscores, 0)), '_');
  SetColor(m, f.fg, f.bg);
  WriteClipped(m, f.row, f.c0, window + " ");
  Locate(m, f.row, f.col);
  ShowCursor(m, true);
}

void TypeCharacter(Field& f, char ch, int insertMode) {
  if (f.pos > f.maxLength) return;
  if (f.pos > f.Length()) {
    f.e.resize(static_cast<size_t>(f.pos - 1), ' ');
    f.e += ch;
  } else if (insertMode != 0) {
    if (f.Length() == f.maxLength) return;
    f.e.insert(static_cast<size_t>(f.pos - 1), 1, ch);
  } else {
    f.e[static_cast<size_t>(f.pos - 1)] = ch;
  }
  f.Forward();
}

// Acts on one key; returns true when editing ends.
// A toolbar function run from the field draws screens of its own: the screen of
// the field is put back afterwards and editing goes on. When the function asks
// for a restart, editing ends at once as with Esc, so every caller can leave
// towards the main loop without drawing anything more.
bool RunToolbarFromField(platform::Machine& m, state::Cycle& c, int function, int& exitKey) {
  int slot = -1;
  SaveScreen(m, slot);
  if (c.ToolbarAction(function) == state::ToolbarOutcome::Restart) {
    if (slot >= 0) ReleaseSlot(m, slot);
    exitKey = key::kEsc;
    return true;
  }
  RestoreScreen(m, slot);
  return false;
}

bool ActOnKey(platform::Machine& m, state::Cycle& c, Field& f, int code, int& insertMode,
              int& exitKey) {
  switch (code) {
    case key::kEnter: exitKey = key::kEnter; return true;
    case key::kEsc: exitKey = key::kEsc; return true;
    case key::kTab:
    case '^': return false;  // Tab and the caret cannot be typed
    case key::kBackspace:
      if (f.pos > 1) {
        if (f.pos <= f.Length() + 1) f.e.erase(static_cast<size_t>(f.pos - 2), 1);
        f.Back();
      }
      return false;
    case key::kCtrlBackspace:
      f.e.clear();
      f.pos = 1;
      f.col = f.c0;
      return false;
    case key::kDel:
      if (f.pos <= f.Length()) f.e.erase(static_cast<size_t>(f.pos - 1), 1);
      return false;
    case key::kLeft:
      if (f.pos > 1) f.Back();
      return false;
    case key::kRight:
      if (f.pos <= f.maxLength) f.Forward();
      return false;
    case key::kHome:
      f.pos = 1;
      f.col = f.c0;
      return false;
    case key::kEnd: f.ToEnd(); return false;
    case key::kIns:
      insertMode = ~insertMode;
      SetCursorShape(m, insertMode != 0 ? kInsertShape : kOverwriteShape, kLastScanLine);
      return false;
    default: break;
  }
  if (code >= 32 && code <= 255) {
    TypeCharacter(f, static_cast<char>(code), insertMode);
  } else if (const int function = key::FunctionKeyNumber(code)) {
    return RunToolbarFromField(m, c, function, exitKey);
  }
  return false;
}

}  // namespace

std::string EditLine(platform::Machine& m, state::Cycle& c, std::string& text, int width,
                     int& exitKey, int maxLength, int& insertMode) {
  Field f;
  f.row = CursorRow(m);
  f.c0 = CursorColumn(m);
  // A field never reaches past the screen's last column.
  f.c1 = f.c0 + std::clamp(width, 1, ScreenColumns(m) - f.c0 + 1) - 1;
  f.maxLength = std::max(maxLength, 0);
  f.e = text.substr(0, static_cast<size_t>(f.maxLength));
  f.ToEnd();
  CurrentColors(m, f.fg, f.bg);
  // Drawn again when the screen changes its rows: the screen below leaves the
  // cursor where the field now starts, and the text and place in it stay.
  const ScreenLayer layer(m, [&m, &f] {
    const int shift = CursorColumn(m) - f.c0;
    f.row = CursorRow(m);
    f.c0 += shift;
    f.c1 += shift;
    f.col += shift;
    DrawField(m, f);
  });
  for (;;) {
    DrawField(m, f);
    const int code = KeyCode(WaitForKey(m));
    ShowCursor(m, false);
    if (ActOnKey(m, c, f, code, insertMode, exitKey)) break;
  }
  SetCursorShape(m, kInsertShape, kLastScanLine);
  if (exitKey == key::kEnter) text = f.e;
  return text;
}

void CurrentColors(platform::Machine& m, int& foreground, int& background) {
  const uint8_t oldChar = CellChar(m, 1, 1);
  const uint8_t oldAttr = CellAttribute(m, 1, 1);
  WriteClipped(m, 1, 1, " ");
  const uint8_t attr = CellAttribute(m, 1, 1);
  foreground = attr % 16;
  background = attr / 16;
  SetColor(m, (oldAttr & 0x0F) | (oldAttr & 0x80 ? 16 : 0), (oldAttr >> 4) & 7);
  WriteClipped(m, 1, 1, std::string(1, static_cast<char>(oldChar)));
  // The colours in effect stay those found.
  SetColor(m, foreground | (attr & 0x80 ? 16 : 0), background & 7);
  Locate(m, 2, 1);
}

}  // namespace zub::console
