/*
 * Emulates a DOS text console over the paged cell grid held in the Machine. Written characters
 * land in the active page with the current attribute, move the cursor, and wrap or scroll when
 * they must. Operations that change what is shown mark the screen as changed, and it goes to the
 * backend only when its version differs from the one last presented. One backend poll fills both
 * the key queue and the mouse queue, which the key readers and the mouse driver calls then empty
 * separately.
 */
#include "console/console.h"

#include <algorithm>

#include "console/screen_layer.h"
#include "platform/host_text.h"

namespace zub::console {
namespace {

using platform::Cell;
using platform::kMaxColumns;

// Needs at least one row, since std::clamp has no defined result when its lower bound exceeds the
// upper; SetScreenRows keeps to that minimum.
int ClampRow(const Machine& m, int row) { return std::clamp(row, 1, m.screen.rows); }
int ClampColumn(const Machine& m, int column) { return std::clamp(column, 1, m.screen.columns); }

void ClearPage(Machine& m, int page, uint8_t attr) {
  for (auto& cell : m.screen.pages[page]) cell = Cell{' ', attr};
}

void ScrollUp(Machine& m) {
  auto& s = m.screen;
  auto& page = s.pages[s.activePage];
  // Rows lie kMaxColumns cells apart whatever the screen's width, so dropping the top row means
  // moving everything up by that stride, not by s.columns.
  std::copy(page.begin() + kMaxColumns, page.begin() + s.rows * kMaxColumns, page.begin());
  std::fill(page.begin() + (s.rows - 1) * kMaxColumns, page.begin() + s.rows * kMaxColumns,
            Cell{' ', s.attr});
  if (s.activePage == s.visiblePage) s.Touch();
}

// Clears a wrap still owed, so a text that exactly fills the row and is then ended by WriteLine
// moves down one row, not two.
void NewLine(Machine& m) {
  auto& s = m.screen;
  s.pendingWrap = false;
  s.cursorColumn = 1;
  if (s.cursorRow >= s.rows) {
    ScrollUp(m);
    s.cursorRow = s.rows;
  } else {
    ++s.cursorRow;
  }
}

void PutChar(Machine& m, uint8_t ch) {
  auto& s = m.screen;
  // The wrap owed by a character in the last column happens only when another one follows. Filling
  // the bottom right cell therefore does not scroll the page by itself.
  if (s.pendingWrap) NewLine(m);
  s.At(s.activePage, s.cursorRow, s.cursorColumn) = Cell{ch, s.attr};
  if (s.activePage == s.visiblePage) s.Touch();
  if (s.cursorColumn == s.columns) {
    s.pendingWrap = true;
  } else {
    ++s.cursorColumn;
  }
}

// A timeout of -1 waits without limit and 0 only looks. ReadKey takes false to mean that the input
// has ended; ReadKeyNoWait ignores it.
bool PollBackend(Machine& m, int timeoutMs) {
  return m.backend->Poll(m.keys, m.mouseEvents, timeoutMs);
}

// The queue must not be empty: both callers check it first.
std::string PopKey(Machine& m) {
  std::string key = std::move(m.keys.front());
  m.keys.pop_front();
  return key;
}

}  // namespace

int HostScreenColumns(const Machine& m) {
  const int host = m.backend->HostTextSize().columns;
  return host > 0 ? std::clamp(host, platform::kStandardColumns, kMaxColumns)
                  : platform::kStandardColumns;
}

void FitScreenColumns(Machine& m) {
  auto& s = m.screen;
  const int columns = HostScreenColumns(m);
  if (columns == s.columns) return;
  // Cells a wider screen brings into view are blank, whatever a wider screen
  // before left in them.
  for (auto& page : s.pages) {
    for (int row = 0; row < platform::kMaxRows; ++row) {
      const auto from = page.begin() + row * kMaxColumns;
      // Blanks from the narrower of the two widths to the end of the stride: going from 80 to 100
      // columns or back, columns 81 onward are cleared. The loop covers rows below the screen's
      // height too.
      std::fill(from + std::min(s.columns, columns), from + kMaxColumns, Cell{' ', s.attr});
    }
  }
  s.columns = columns;
  s.cursorColumn = std::min(s.cursorColumn, columns);
  s.Touch();
}

int ScreenColumns(const Machine& m) { return m.screen.columns; }

void SetTextMode(Machine& m, int rows) {
  auto& s = m.screen;
  s.rows = (rows == 33 || rows == 43 || rows == 50) ? rows : 25;
  FitScreenColumns(m);
  // Clears all pages over their full size, hidden rows included, so pictures saved in other pages
  // are lost as well.
  for (int p = 0; p < platform::kPages; ++p) ClearPage(m, p, s.attr);
  s.activePage = s.visiblePage = 0;
  s.cursorRow = s.cursorColumn = 1;
  s.pendingWrap = false;
  s.rowScan = 0;
  s.font.clear();
  s.ResetColors();
}

int ScreenRows(const Machine& m) { return m.screen.rows; }

void SetScreenRows(Machine& m, int rows) {
  auto& s = m.screen;
  const int before = s.rows;
  s.rows = std::clamp(rows, 1, platform::kMaxRows);
  // The rows that come to light are blank; the others keep what they showed
  // until the screens draw themselves anew.
  for (auto& page : s.pages) {
    // Counts from the old height: growing from 25 to 43 rows blanks row 26 onward. Shrinking
    // leaves the cut rows' cells alone, and a later growth blanks them because it starts from the
    // smaller height.
    std::fill(page.begin() + before * kMaxColumns, page.end(), Cell{' ', 0x07});
  }
  s.cursorRow = std::min(s.cursorRow, s.rows);
  s.pendingWrap = false;
  // The pointer's range is only lowered here, at 8 units a row, so 25 rows end at 199; a taller
  // screen does not widen it.
  m.mouse.yMax = std::min(m.mouse.yMax, s.rows * 8 - 1);
  ++m.layout;
  s.Touch();
}

void ClearScreen(Machine& m) {
  auto& s = m.screen;
  ClearPage(m, s.activePage, s.attr);
  s.cursorRow = s.cursorColumn = 1;
  s.pendingWrap = false;
  s.Touch();
}

// The attribute packs blink in bit 7, background in bits 4 to 6 and foreground in bits 0 to 3.
// Foreground 20 on background 1 gives 0x80 | 0x10 | 4 = 0x94. Leaving out the foreground keeps the
// blink bit too.
void SetColor(Machine& m, std::optional<int> fg, std::optional<int> bg) {
  auto& s = m.screen;
  int foreground = s.attr & 0x0F;
  int blink = s.attr & 0x80;
  int background = (s.attr >> 4) & 0x07;
  if (fg) {
    int f = *fg & 31;
    foreground = f & 15;
    blink = f >= 16 ? 0x80 : 0;
  }
  if (bg) background = *bg & 7;
  s.attr = static_cast<uint8_t>(blink | (background << 4) | foreground);
}

void Locate(Machine& m, int row, int column) {
  auto& s = m.screen;
  s.cursorRow = ClampRow(m, row);
  s.cursorColumn = ClampColumn(m, column);
  s.pendingWrap = false;
  s.Touch();
}

void ShowCursor(Machine& m, bool on) {
  m.screen.cursorVisible = on;
  m.screen.Touch();
}

void SetCursorShape(Machine& m, int firstLine, int lastLine) {
  m.screen.cursorFirstLine = firstLine;
  m.screen.cursorLastLine = lastLine;
  m.screen.Touch();
}

void Write(Machine& m, std::string_view text) {
  for (unsigned char ch : text) {
    switch (ch) {
      case 7: break;
      case 10:
      case 13: NewLine(m); break;
      case 9:
        // Writes at least one blank, so from column 1 the cursor goes to 9 and from 8 also to 9.
        // The pendingWrap test ends the tab at the last column, where the cursor stays put and the
        // blanks would otherwise run on into the next row.
        do PutChar(m, ' ');
        while (!m.screen.pendingWrap && (m.screen.cursorColumn - 1) % 8 != 0);
        break;
      default: PutChar(m, ch);
    }
  }
  m.backend->Teletype(text, false);
}

void WriteLine(Machine& m, std::string_view text) {
  Write(m, text);
  NewLine(m);
  m.backend->Teletype({}, true);
}

int CursorRow(const Machine& m) { return m.screen.cursorRow; }
int CursorColumn(const Machine& m) { return m.screen.cursorColumn; }

uint8_t CellChar(const Machine& m, int row, int column) {
  return m.screen.At(m.screen.activePage, ClampRow(m, row), ClampColumn(m, column)).ch;
}

uint8_t CellAttribute(const Machine& m, int row, int column) {
  return m.screen.At(m.screen.activePage, ClampRow(m, row), ClampColumn(m, column)).attr;
}

void SetPages(Machine& m, int active, int visible) {
  m.screen.activePage = std::clamp(active, 0, platform::kPages - 1);
  m.screen.visiblePage = std::clamp(visible, 0, platform::kPages - 1);
  // Writes to a hidden page do not mark the screen as changed, so the switch must do it for them
  // to be seen.
  m.screen.Touch();
}

void CopyPage(Machine& m, int from, int to) {
  from = std::clamp(from, 0, platform::kPages - 1);
  to = std::clamp(to, 0, platform::kPages - 1);
  m.screen.pages[to] = m.screen.pages[from];
  if (to == m.screen.visiblePage) m.screen.Touch();
}

void Present(Machine& m) {
  if (m.presentedVersion == m.screen.version) return;
  m.backend->Present(m.screen);
  m.presentedVersion = m.screen.version;
}

// Keys already waiting are returned without presenting, so typed-ahead input is not slowed by
// drawing.
std::string ReadKey(Machine& m) {
  if (!m.keys.empty()) return PopKey(m);
  FollowHostSize(m);
  Present(m);
  // Nothing on the screen moves by itself while a key is awaited (timed displays
  // wait on their own), so the wait blocks until input comes: no wake-ups while
  // idle. The backend keeps its own short deadline while a lone Esc may still
  // be the start of a longer key.
  bool more = PollBackend(m, -1);
  // A resized window is input that is no key: the screens are laid out anew.
  FollowHostSize(m);
  if (!m.keys.empty()) return PopKey(m);
  // Mouse events still queued count as input, so the end is reported only once MouseCall has taken
  // them all.
  if (!more && m.mouseEvents.empty()) throw platform::NoMoreInput{"no more input"};
  return "";
}

std::string WaitForKey(Machine& m) {
  std::string key;
  while (key.empty()) key = ReadKey(m);
  return key;
}

std::string ReadKeyNoWait(Machine& m) {
  if (m.keys.empty()) {
    double now = m.backend->SecondsSinceMidnight();
    // Presents at most about 20 times a second, so a busy loop is not held up by drawing. The
    // first test catches the clock falling back to 0 at midnight, which would otherwise stop the
    // display until the old time came round again.
    if (now < m.lastPresentTime || now - m.lastPresentTime > 0.05) {
      Present(m);
      m.lastPresentTime = now;
    }
    PollBackend(m, 0);
    FollowHostSize(m);
  }
  return m.keys.empty() ? std::string() : PopKey(m);
}

int KeyCode(std::string_view key) {
  if (key.empty()) return 0;
  // An extended key is NUL followed by its scan code: NUL and 59 give -59, which is key::kF1. A
  // lone NUL falls through and gives 0.
  if (key.size() >= 2 && key[0] == '\0') return -static_cast<unsigned char>(key[1]);
  return static_cast<unsigned char>(key[0]);
}

void LoadTextFont(Machine& m, std::span<const uint8_t> glyphs) {
  SetTextMode(m, 25);
  // Set after the mode call, which has blanked the rows below 25 as well and dropped any earlier
  // font.
  m.screen.rows = 33;
  m.screen.font.assign(glyphs.begin(), glyphs.end());
  // 256 glyphs of 12 bytes make 3072: a shorter font is filled up with empty glyphs, a longer one
  // is cut.
  m.screen.font.resize(3072, 0);
  m.screen.Touch();
}

void SetPaletteRegister(Machine& m, int attribute, int value) {
  m.screen.palette[attribute & 15] = static_cast<uint8_t>(value & 63);
  m.screen.Touch();
}

void SetDacColor(Machine& m, int index, int r, int g, int b) {
  // Colour parts are limited to 0 to 63, while the index wraps: 70 becomes 63, but index 256 means
  // entry 0.
  auto c = [](int v) { return static_cast<uint8_t>(std::clamp(v, 0, 63)); };
  m.screen.dac[index & 255] = {c(r), c(g), c(b)};
  m.screen.Touch();
}

void SetRowScan(Machine& m, int n) {
  m.screen.rowScan = n & 31;
  m.screen.Touch();
}

// Shows the screen and then pauses for one frame at 70 a second, which also paces loops that wait
// on the clock.
void WaitRetrace(Machine& m) {
  Present(m);
  m.backend->Sleep(1.0 / 70.0);
}

void MouseCall(Machine& m, int& ax, int& bx, int& cx, int& dx) {
  auto& d = m.mouse;
  auto clampPointer = [&d] {
    d.x = std::clamp(d.x, d.xMin, d.xMax);
    d.y = std::clamp(d.y, d.yMin, d.yMax);
  };
  switch (ax) {
    case 0:
      d = platform::MouseDriver{};
      // The range follows the current height, since the fresh driver state knows nothing of the
      // screen's rows.
      d.yMax = m.screen.rows * 8 - 1;
      m.mouseEvents.clear();
      if (m.backend->EnableMouse()) {
        ax = 0xFFFF;
        bx = 3;
      } else {
        ax = 0;
        bx = 0;
      }
      break;
    // The count never rises above 0, so extra show calls are not stored up, while each hide needs
    // a show of its own to undo it.
    case 1: d.showCount = std::min(d.showCount + 1, 0); break;
    case 2: --d.showCount; break;
    case 3:
      if (!m.mouseEvents.empty()) {
        // Takes one event a call, so a quick press and release are reported as two states instead
        // of merging into none.
        const auto e = m.mouseEvents.front();
        m.mouseEvents.pop_front();
        d.x += e.dx;
        d.y += e.dy;
        d.buttons = e.buttons;
        clampPointer();
      }
      bx = d.buttons;
      cx = d.x;
      dx = d.y;
      break;
    case 4:
      d.x = cx;
      d.y = dx;
      clampPointer();
      break;
    case 7:
      // The bounds may come in either order; sorting them keeps the minimum from exceeding the
      // maximum, as std::clamp requires.
      d.xMin = std::min(cx, dx);
      d.xMax = std::max(cx, dx);
      clampPointer();
      break;
    case 8:
      d.yMin = std::min(cx, dx);
      d.yMax = std::max(cx, dx);
      clampPointer();
      break;
    default: break;
  }
}

// Printed lines go out in the host's character set, as exported texts do.
bool PrinterWrite(Machine& m, std::string_view line) {
  m.printer.WriteLine(platform::ToHostText(line, platform::ChosenHostCharset()));
  return m.printer.Flush();
}
int PrinterStatus(Machine& m) { return m.printer.Status(); }

double Timer(Machine& m) { return m.backend->SecondsSinceMidnight(); }

// Queries not matched here leave the registers as they were. For ax 0x3521 under interrupt 0x21,
// ah is 0x35 and al 0x21, so bx becomes 0x1021.
void CallInterrupt(Machine&, int number, Registers& r) {
  auto ah = r.ax >> 8;
  auto al = r.ax & 0xFF;
  if (number == 0x21 && ah == 0x35) {
    // Get interrupt vector: every vector is set on this host.
    r.es = 0xF000;
    r.bx = static_cast<uint16_t>(0x1000 + al);
  } else if (number == 0x2F && r.ax == 0x160A) {
    r.ax = 0;       // Windows answers
    r.bx = 0x0400;  // version 4.00
    r.cx = 3;       // enhanced mode
  } else if (number == 0x2F && r.ax == 0x1600) {
    r.ax = 0x0004;  // enhanced-mode Windows 4.0
  } else if (number == 0x2F && r.ax == 0x4680) {
    r.ax = 0x4680;  // not real or standard mode
  }
}

}  // namespace zub::console
