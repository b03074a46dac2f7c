// The console operations the program relies on: text screen, cursor, colours,
// display pages, keyboard, font and palette, the mouse driver, the printer, the
// clock and the DOS interrupt queries. They are implemented once over the virtual
// screen of the Machine; a backend shows it and delivers input.
//
// Rows and columns count from 1. Positions outside the screen are clamped, so no
// caller can write outside it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/machine.h"

namespace zub::console {

using platform::Machine;

// HostScreenColumns by `rows` (25, 33, 43 or 50) rows, screen cleared, standard
// palette, no loaded font, pages 0 and 0.
void SetTextMode(Machine& m, int rows);
int ScreenRows(const Machine& m);

// The width of the screen for the backend's host: a terminal's columns from 80 up
// to platform::kMaxColumns (a wider terminal shows the screen centred), 80 for a
// backend that takes any size (the window draws the standard 80 columns).
int HostScreenColumns(const Machine& m);
// Gives the screen the width HostScreenColumns says, keeping its content; the
// text mode does this, and so does a screen laid out again for a resized host.
void FitScreenColumns(Machine& m);
// The screen's width: every layout that widens with the host reads it here.
int ScreenColumns(const Machine& m);
// The screen takes `rows` rows (up to platform::kMaxRows), keeping its font,
// colours and the cells of the rows it keeps (rows that come to light are
// blank) until the screens draw themselves anew; what the save slots hold
// becomes a picture of an older layout.
void SetScreenRows(Machine& m, int rows);

// All cells of the active page blank in the current colours; cursor at 1, 1.
void ClearScreen(Machine& m);

// Colours of later writes; a foreground of 16-31 is fg - 16 blinking. Either may be
// left out.
void SetColor(Machine& m, std::optional<int> fg, std::optional<int> bg = std::nullopt);
void Locate(Machine& m, int row, int column);
void ShowCursor(Machine& m, bool on);
void SetCursorShape(Machine& m, int firstLine, int lastLine);

// Text at the cursor as DOS output writes it: the cursor moves on, wraps after
// the last column and the page scrolls up at the bottom row. Codes 10 and 13 end the
// line, 9 moves to the next tab stop, 7 sounds nothing; every other code is shown.
void Write(Machine& m, std::string_view cp437);
void WriteLine(Machine& m, std::string_view cp437 = {});

int CursorRow(const Machine& m);
int CursorColumn(const Machine& m);
uint8_t CellChar(const Machine& m, int row, int column);
uint8_t CellAttribute(const Machine& m, int row, int column);

// Writes go to the active page; the visible page is shown.
void SetPages(Machine& m, int active, int visible);
void CopyPage(Machine& m, int from, int to);

// Returns one character, NUL and the scan code of an extended key, or "" when
// input came that is no key (the mouse, a resized window). When no key waits it
// shows the screen if it changed and blocks until input comes, so a loop over
// ReadKey does not spin and does not wake while idle. Throws
// platform::NoMoreInput when no input can ever come.
std::string ReadKey(Machine& m);

// ReadKey until it gives a key, passing over input that is none.
std::string WaitForKey(Machine& m);

// The same check without waiting, for loops that do work between checks (a
// progress display offering Esc). Never throws.
std::string ReadKeyNoWait(Machine& m);

// The code of a key as ReadKey gives it: its character code, minus the scan code of
// an extended key, 0 for "".
int KeyCode(std::string_view key);

// Video mode 3, then 256 glyphs of 12 bytes: the screen becomes 33 rows high.
void LoadTextFont(Machine& m, std::span<const uint8_t> glyphs);
void SetPaletteRegister(Machine& m, int attribute, int value);
void SetDacColor(Machine& m, int index, int r, int g, int b);
void SetRowScan(Machine& m, int n);
void WaitRetrace(Machine& m);

// INT 33h: functions 0 reset, 1 show, 2 hide, 3 state, 4 set position, 7 and 8
// horizontal and vertical range. Registers in and out.
void MouseCall(Machine& m, int& ax, int& bx, int& cx, int& dx);

[[nodiscard]] bool PrinterWrite(Machine& m, std::string_view line);
int PrinterStatus(Machine& m);

// Seconds since midnight, with fractions.
double Timer(Machine& m);

struct Registers {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, bp = 0, si = 0, di = 0, ds = 0, es = 0;
};
// The DOS (21h) and multiplex (2Fh) queries, answered as a Windows 4 host that
// has long file names.
void CallInterrupt(Machine& m, int number, Registers& regs);

// Shows the screen now when it changed since it was last shown.
void Present(Machine& m);

}  // namespace zub::console
