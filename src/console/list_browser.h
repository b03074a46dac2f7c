// The scrolling selection list used by every list of the program.
#pragma once

#include <string>
#include <vector>

#include "state/cycle.h"
#include "console/key_codes.h"
#include "platform/machine.h"

namespace zub::console {

// How a list ended. Result holds the number that goes with it: the chosen entry,
// -1 for Esc, -2 for the hot key or a restart.
enum class ListEnd {
  Shown,    // a timed display (Wait above 0): drawn, no key read, Result unchanged
  Chosen,   // Enter
  Left,     // Esc
  HotKey,   // the HotKey
  Restart,  // a toolbar function asked for a restart
};
inline constexpr int kListLeft = -1;
inline constexpr int kListHotKeyOrRestart = -2;

struct ListBrowserArgs {
  std::vector<std::string>* Items = nullptr;  // list-item table unless FromIndex
  bool NoToolbar = true;
  bool StatusColors = false;
  bool QuickSearch = false;
  // With QuickSearch, that of a list in no order: it jumps, from the entry found so
  // far and round to the top, to the next entry with a word that begins with the
  // typed letters (A to Z folded), its key or any word of its name.
  bool QuickSearchWords = false;
  int HotKey = 0;
  int Wait = -1;
  int NumberWidth = 0;
  bool FromIndex = false;  // rows are state::EntryName of the entry number
  bool Arrow = false;
  int First = 0;
  int Last = -1;
  int Selected = 0;  // in/out
  int TopEntry = 0;  // in/out
  int BoxLeft = 1;
  int BoxTop = 2;
  int BoxWidth = 42;
  int BoxHeight = 10;  // in/out
  int NormalFg = 7;
  int NormalBg = 1;
  int SelectFg = 14;
  int SelectBg = 7;
  std::string Title;
  std::string Footer;
  int LeftClickKey = key::kEnter;
  int RightClickKey = key::kEsc;
  int Result = 0;                  // out
  ListEnd Ended = ListEnd::Shown;  // out
};

void ListBrowser(platform::Machine& m, state::Cycle& c, ListBrowserArgs& args);

// The entry the quick search moves to from start, with the text typed so far
// and the new character ch, or -1. With `sorted` (a game list from the sorted
// cache) it is found by bisection; the result is that of the scan.
int QuickSearchEntry(state::Cycle& c, const ListBrowserArgs& a, int start, const std::string& typed,
                     char ch, bool sorted);
int EntryColor(platform::Machine& m, state::Cycle& c, int entry, int mode, int defaultColor);

}  // namespace zub::console
