// Framed boxes that save the screen below them and put it back, and the small
// text helpers every screen shares.
#pragma once

#include <string>
#include <string_view>

#include "console/screen_layer.h"
#include "platform/machine.h"

namespace zub::console {

struct DrawBoxArgs {
  int column = 1;
  int row = 1;
  int width = 80;
  int height = 25;
  int style = 1;  // 1 double line, 2 single line, other: no frame
  int foreground = 7;
  int background = 0;
  std::string title;
  std::string footer;
  // In: -1 or more asks for a screen save; below -1 draws without one.
  // Out: the save slot used (2-6), or -1 when none was free.
  int saveSlot = -99;
};

// Saves the screen when asked (display pages 2-6 are the five save slots), draws
// the frame with the inside cleared, then sets the title into the top line and
// the footer into the bottom line.
void DrawBox(platform::Machine& m, DrawBoxArgs& args);

// Saves the whole screen into a free slot (2-6); saveSlot is -1 when none is free.
void SaveScreen(platform::Machine& m, int& saveSlot);

// Puts back the screen saved in saveSlot and frees the slot; the cursor stays
// where it was. A slot below 0 or not in use changes nothing.
void RestoreScreen(platform::Machine& m, int& saveSlot);

// While it lives, the box (frame, title and footer) is drawn again over the
// screens below when the screen changes its rows; what is inside is the owner's.
ScreenLayer BoxLayer(platform::Machine& m, const DrawBoxArgs& box);

// Puts back the screen saved in saveSlot and keeps the slot; false when the slot
// is not in use.
bool ShowSaved(platform::Machine& m, int saveSlot);

// Marks a slot free without restoring it, so what is on the screen stays.
void ReleaseSlot(platform::Machine& m, int saveSlot);

std::string PadOrCut(const std::string& text, int width);

// Writes the part of `text` that lies on the screen from (row, column) on, in
// the colours in effect: never wraps, never scrolls, never leaves the screen.
void WriteClipped(platform::Machine& m, int row, int column, std::string_view text);

// The rows a screen-height setting may use: `height` when it is positive and
// fits the screen, else the screen's own rows.
int UsableRows(const platform::Machine& m, int height);

}  // namespace zub::console
