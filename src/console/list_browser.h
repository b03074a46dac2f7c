// The scrolling selection list used by every list of the program.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "console/key_codes.h"
#include "platform/machine.h"
#include "state/cycle.h"

namespace zub::console {

// How a list ended. result holds the number that goes with it: the chosen entry,
// -1 for Esc, -2 for the hot key or a restart.
enum class ListEnd {
  Shown,    // a timed display (wait above 0): drawn, no key read, result unchanged
  Chosen,   // Enter
  Left,     // Esc
  HotKey,   // the hotKey
  Restart,  // a toolbar function asked for a restart
};
inline constexpr int kListLeft = -1;
inline constexpr int kListHotKeyOrRestart = -2;

struct ListBrowserArgs {
  std::vector<std::string>* items = nullptr;  // list-item table unless fromIndex
  bool noToolbar = true;
  bool statusColors = false;
  bool quickSearch = false;
  // With quickSearch, that of a list in no order: it jumps, from the entry found so
  // far and round to the top, to the next entry with a word that begins with the
  // typed letters (A to Z folded), its key or any word of its name.
  bool quickSearchWords = false;
  int hotKey = 0;
  int wait = -1;
  int numberWidth = 0;
  bool fromIndex = false;  // rows are state::EntryName of the entry number
  bool arrow = false;
  int first = 0;
  int last = -1;
  int selected = 0;  // in/out
  int topEntry = 0;  // in/out
  int boxLeft = 1;
  int boxTop = 2;
  int boxWidth = 42;
  // The box as wide as the left pane (LeftPaneWidth), taken anew whenever the
  // whole list is drawn, so that it follows the screen's width.
  bool leftPaneWidth = false;
  int boxHeight = 10;  // in/out
  // Lays the box out for the screen's rows as they are now, at the start and
  // again whenever they change. Without it the box keeps its place and height;
  // below 25 rows, or where it would reach past the screen's end, it moves up,
  // not above row 2, to end above the information line, cut there if it must.
  std::function<void(ListBrowserArgs&)> place;
  int normalFg = 7;
  int normalBg = 1;
  int selectFg = 14;
  int selectBg = 7;
  std::string title;
  std::string footer;
  int leftClickKey = key::kEnter;
  int rightClickKey = key::kEsc;
  int result = 0;                  // out
  ListEnd ended = ListEnd::Shown;  // out
};

void ListBrowser(platform::Machine& m, state::Cycle& c, ListBrowserArgs& args);

// The width of the main screen's left pane, columns 1 to it, beside the
// information panel of kInfoPanelWidth columns at the right edge: 42 at 80
// columns; a wider screen widens the pane, so that from 104 columns on the game
// list shows the names' full 63 characters.
inline constexpr int kInfoPanelWidth = 38;
int LeftPaneWidth(int screenColumns);
// Draws the list as ListBrowser shows it, laid out for the screen's rows, and
// reads no key: a list left on the screen while a choice from it is acted on.
void ShowList(platform::Machine& m, state::Cycle& c, ListBrowserArgs& args);

// Places a list in the left pane of the main screen, as the game list and the
// news and support menus are: its box from the row below the title down to the
// toolbar, as wide as the pane, in the colours of the list slots.
void PlaceInLeftPane(ListBrowserArgs& args, const state::Cycle& c);

// The entry the quick search moves to from start, with the text typed so far
// and the new character ch, or -1. With `sorted` (a game list from the sorted
// cache) it is found by bisection; the result is that of the scan.
int QuickSearchEntry(state::Cycle& c, const ListBrowserArgs& a, int start, const std::string& typed,
                     char ch, bool sorted);
int EntryColor(platform::Machine& m, state::Cycle& c, int entry, int mode, int defaultColor);

}  // namespace zub::console
