// What the viewer shows: its state while it runs, and drawing it on the screen
// (title row, the text rows with search matches, the footer and status row).
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "modules/text_viewer_index.h"
#include "platform/files.h"
#include "platform/machine.h"
#include "state/cycle.h"

namespace zub::modules {

struct ViewerState {
  LineIndex index;
  int n = 0;     // display lines
  int top = 1;   // display line in the first text row
  int left = 1;  // first column shown; 1 while wrapping
  int64_t maxLeft = 1;
  bool wrap = false;
  std::string search;      // lower case; empty for none
  int searchPosition = 0;  // display line of the last hit, 0 for none
  int rows = 25;           // screen rows in use
  std::set<int> marked;    // display lines marked for copying
  std::string notice;      // shown in place of the footer's keys until the next key
};

// One text row as drawn: 80 characters, the matched ones marked "*" in mask.
struct ViewRow {
  std::string text;
  std::string mask;
  bool currentHit = false;
  bool marked = false;
  bool moreToTheRight = false;
};

// Row of display line i (blank below 1 and past the last line), read from the
// file; without a file every row is blank.
ViewRow BuildViewRow(platform::File* file, const ViewerState& s, int i);

void DrawViewer(platform::Machine& m, state::Cycle& c, platform::File* file, const ViewerState& s);

// The progress count shown while the index is built.
void ShowIndexProgress(platform::Machine& m, state::Cycle& c, int count);

}  // namespace zub::modules
