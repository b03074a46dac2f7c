#include "console/list_browser.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "console/box.h"
#include "console/console.h"
#include "console/key_codes.h"
#include "console/mouse.h"
#include "console/screen_layer.h"
#include "platform/ascii_text.h"
#include "state/index_record.h"

namespace zub::console {
namespace {

constexpr int kMouseRestRow = 10;
constexpr char kArrow = '\x1A';

// What one call keeps between its passes.
struct ListState {
  std::string typed;  // quick-search text
  int drawnSelected = -2;
  int drawnTop = -2;
  bool fullRedraw = true;
  int saveSlot = -99;
  bool done = false;
  int askedTop = 2, askedHeight = 10;  // the box as the caller gave it
};

int StatusColor(const state::Cycle& c, int status, int mode, int defaultColor) {
  if (status == 1 && (mode == 2 || mode == 3))
    return c.ColorTable[mode == 2 ? state::color::kNewEntry : state::color::kNewEntrySelected].fg;
  if (status >= 100 && (mode == 2 || mode == 3))
    return c.ColorTable[mode == 2 ? state::color::kUserEntry : state::color::kUserEntrySelected].fg;
  return defaultColor;
}

std::string ItemText(const ListBrowserArgs& a, int e) {
  if (a.items == nullptr || e < 0 || e >= static_cast<int>(a.items->size())) return "";
  return (*a.items)[static_cast<size_t>(e)];
}

// The entry's text as its row shows it; for index rows this also leaves the
// record in the shared buffer.
std::string EntryText(state::Cycle& c, const ListBrowserArgs& a, int e) {
  return a.fromIndex ? state::EntryName(c, e) : ItemText(a, e);
}

std::string NumberPrefix(int number, int width) {
  std::string digits = std::to_string(number);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), ' ');
  return digits + ": ";
}

void DrawEntryRow(platform::Machine& m, state::Cycle& c, const ListBrowserArgs& a, int e, int row) {
  const bool selected = e == a.selected;
  const int width = a.boxWidth - 2;
  std::string text = EntryText(c, a, e);
  int fg = selected ? a.selectFg : a.normalFg;
  if (a.statusColors) {
    // Index rows have their record in the buffer already: one read per row.
    const int mode = 2 + (selected ? 1 : 0);
    fg = a.fromIndex ? StatusColor(c, c.RecordBuffer[state::record::kStatus], mode, fg)
                     : EntryColor(m, c, e, mode, fg);
  }
  std::string line(1, selected && a.arrow ? kArrow : ' ');
  if (a.numberWidth > 0) line += NumberPrefix(e + 1, a.numberWidth);
  line += text;
  SetColor(m, fg, selected ? a.selectBg : a.normalBg);
  WriteClipped(m, row, a.boxLeft + 1, PadOrCut(line, width));
}

// Lays the box out for the screen's rows: by the caller's rule, else where it
// was asked for. Below 25 rows, or when it would reach past the screen's end,
// it moves up (not above row 2) to end above the information line, and is cut
// there when even that is too little. The selection stays in the window.
void Fit(platform::Machine& m, ListBrowserArgs& a, const ListState& s) {
  const int rows = ScreenRows(m);
  if (a.leftPaneWidth) a.boxWidth = LeftPaneWidth(ScreenColumns(m));
  if (a.place) {
    a.place(a);
  } else {
    a.boxTop = s.askedTop;
    a.boxHeight = s.askedHeight;
    const int above = rows - 2;  // the last row above the information line
    const int bottom = a.boxTop + a.boxHeight - 1;
    if (a.boxTop > 2 && bottom > above && (rows < 25 || bottom > rows)) {
      a.boxTop = std::max(above - a.boxHeight + 1, 2);
      a.boxHeight = std::min(a.boxHeight, above - a.boxTop + 1);
    }
  }
  a.boxHeight = std::max(std::min(a.boxHeight, rows - a.boxTop + 1), 3);
  const int window = a.boxHeight - 2;
  if (a.selected > a.topEntry + window - 1) a.topEntry = a.selected - (window - 1);
}

void DrawFrame(platform::Machine& m, const ListBrowserArgs& a, int& saveSlot) {
  DrawBoxArgs box{.column = a.boxLeft,
                  .row = a.boxTop,
                  .width = a.boxWidth,
                  .height = a.boxHeight,
                  .style = 2,
                  .foreground = a.normalFg,
                  .background = a.normalBg,
                  .title = a.title,
                  .footer = a.footer,
                  .saveSlot = saveSlot};
  DrawBox(m, box);
  saveSlot = box.saveSlot;
}

// The box drawn anew over what it covers: the saved screen put back (the slot
// is kept), or saved first when it is asked for and not saved yet.
void FullRedraw(platform::Machine& m, ListBrowserArgs& a, ListState& s) {
  a.boxHeight = std::max(a.boxHeight, 3);
  if (ShowSaved(m, s.saveSlot)) {
    int keep = -99;
    DrawFrame(m, a, keep);
  } else {
    DrawFrame(m, a, s.saveSlot);
  }
  s.fullRedraw = false;
  s.drawnSelected = s.drawnTop = -2;
}

void DrawRows(platform::Machine& m, state::Cycle& c, ListBrowserArgs& a, ListState& s) {
  const int rows = a.boxHeight - 2;
  if (a.topEntry + rows - 1 > a.last) a.topEntry = a.last - (rows - 1);
  if (a.topEntry < 0) a.topEntry = 0;
  // A move of the selection by one row within the window redraws only the two
  // rows concerned.
  const bool partial = a.topEntry == s.drawnTop && std::abs(a.selected - s.drawnSelected) <= 1;
  const int lastScreenRow = ScreenRows(m);
  for (int r = 0; r < rows && a.boxTop + 1 + r <= lastScreenRow; ++r) {
    const int e = a.topEntry + r;
    const int row = a.boxTop + 1 + r;
    if (e < a.first || e > a.last) {
      SetColor(m, a.normalFg, a.normalBg);
      WriteClipped(m, row, a.boxLeft + 1, PadOrCut("", a.boxWidth - 2));
      continue;
    }
    if (partial && e != s.drawnSelected && e != a.selected) continue;
    DrawEntryRow(m, c, a, e, row);
  }
  s.drawnTop = a.topEntry;
  s.drawnSelected = a.selected;
}

// The frame and every row, over what is on the screen. It may run while a choice
// from the list is acted on, so the record buffer is left as it was.
void DrawAll(platform::Machine& m, state::Cycle& c, ListBrowserArgs& a, ListState& s) {
  const state::IndexRecordBytes record = c.RecordBuffer;
  int noSave = -99;
  DrawFrame(m, a, noSave);
  s.drawnSelected = s.drawnTop = -2;
  DrawRows(m, c, a, s);
  c.RecordBuffer = record;
}

// Waits `seconds` from now by the time-of-day clock; a clock that goes back
// (midnight) ends the wait.
void TimedWait(platform::Machine& m, int seconds) {
  const double start = Timer(m);
  for (;;) {
    const double now = Timer(m);
    if (now < start || now - start >= seconds) return;
    WaitRetrace(m);
  }
}

// The next input as a key code: the keyboard, or the mouse standing for keys.
// Middle clicks end the wait as code 0.
int ReadInput(platform::Machine& m, const state::Cycle& c, const ListBrowserArgs& a) {
  for (;;) {
    const std::string key = ReadKey(m);
    int code = 0;
    bool mouseInput = false;
    if (c.MousePresent == 1) {
      const MousePollResult poll = MousePoll(m, 1);
      if (poll.row != kMouseRestRow) {
        code = poll.row < kMouseRestRow ? key::kUp : key::kDown;
        MouseSetPosition(m, 1, kMouseRestRow, 1);
        mouseInput = true;
      }
      if (poll.leftClick) code = a.leftClickKey;
      if (poll.rightClick) code = a.rightClickKey;
      mouseInput = mouseInput || poll.leftClick || poll.rightClick || poll.middleClick;
    }
    if (!key.empty()) return KeyCode(key);
    if (mouseInput) return code;
  }
}

std::string QuickSearchPrompt(const std::string& typed, int boxWidth) {
  std::string prompt = boxWidth > 20  ? "Quicksearch: " + typed
                       : boxWidth > 7 ? "Q: " + typed
                                      : typed;
  if (boxWidth < static_cast<int>(prompt.size()) + 4) {
    const size_t keep = static_cast<size_t>(std::max(boxWidth - 7, 0));
    prompt = "..." + prompt.substr(prompt.size() - std::min(keep, prompt.size()));
  }
  return prompt;
}

// Whether entry e matches the typed text so far (prefix) and with ch (next).
struct QuickMatch {
  bool prefix, next;
};

QuickMatch MatchAt(const std::string& text, const std::string& typed, char ch) {
  const size_t n = typed.size();
  const bool prefix =
      platform::EqualAZ(std::string_view(text).substr(0, std::min(n, text.size())), typed);
  return {prefix,
          prefix && text.size() > n && platform::EqualAZ(text.substr(n, 1), std::string(1, ch))};
}

// The linear scan: from start, the first entry whose next character is ch,
// stopping at the first entry that does not begin with the typed text.
int LinearQuickSearch(state::Cycle& c, const ListBrowserArgs& a, int start,
                      const std::string& typed, char ch) {
  for (int e = start; e <= a.last; ++e) {
    const QuickMatch match = MatchAt(EntryText(c, a, e), typed, ch);
    if (!match.prefix) break;
    if (match.next) return e;
  }
  return -1;
}

// The game list comes from the cache, sorted by the names with A to Z folded
// and the blanks that pad them: the entry the scan would find is the first one
// not below the typed text and ch in that order. The scan gets there when the
// start already begins with the typed text (the names between lie in order
// between the two). Blanks typed are left to the scan, since a blank is also
// what pads a name.
int SortedQuickSearch(state::Cycle& c, const ListBrowserArgs& a, int start,
                      const std::string& typed, char ch) {
  const std::string target = platform::LowerAZ(typed + ch);
  if (target.find(' ') != std::string::npos) return LinearQuickSearch(c, a, start, typed, ch);
  auto below = [&](int e) {
    std::string key = state::EntryName(c, e).substr(0, target.size());
    key.resize(target.size(), ' ');
    return platform::LowerAZ(key) < target;
  };
  int low = start, high = a.last + 1;
  while (low < high) {
    const int mid = low + (high - low) / 2;
    if (below(mid)) low = mid + 1;
    else high = mid;
  }
  if (low > a.last || !MatchAt(state::EntryName(c, start), typed, ch).prefix) return -1;
  return MatchAt(state::EntryName(c, low), typed, ch).next ? low : -1;
}

}  // namespace

int QuickSearchEntry(state::Cycle& c, const ListBrowserArgs& a, int start, const std::string& typed,
                     char ch, bool sorted) {
  if (start > a.last) return -1;
  return sorted ? SortedQuickSearch(c, a, start, typed, ch)
                : LinearQuickSearch(c, a, start, typed, ch);
}

namespace {

bool HasWordBeginning(const std::string& text, const std::string& typed) {
  for (size_t k = 0; k + typed.size() <= text.size(); ++k) {
    const bool wordStart =
        k == 0 || std::string_view(" -(/").find(text[k - 1]) != std::string::npos;
    if (wordStart && platform::EqualAZ(std::string_view(text).substr(k, typed.size()), typed)) {
      return true;
    }
  }
  return false;
}

// From start round the list, the first entry with a word beginning with typed.
int WordQuickSearch(state::Cycle& c, const ListBrowserArgs& a, int start,
                    const std::string& typed) {
  const int count = a.last - a.first + 1;
  for (int k = 0; k < count; ++k) {
    const int e = a.first + (start - a.first + k) % count;
    if (HasWordBeginning(EntryText(c, a, e), typed)) return e;
  }
  return -1;
}

void ShowQuickSearch(platform::Machine& m, const ListBrowserArgs& a, const ListState& s) {
  SetColor(m, a.normalFg, a.normalBg);
  WriteClipped(m, a.boxTop + a.boxHeight - 1, a.boxLeft + 2,
               QuickSearchPrompt(s.typed, a.boxWidth) + " ");
}

// Type-ahead over a list taken to be sorted: from the entry that matched so far,
// the first entry whose next character is the one typed.
void QuickSearch(platform::Machine& m, state::Cycle& c, ListBrowserArgs& a, ListState& s, char ch) {
  const int start = s.typed.empty() ? a.first : a.selected;
  if (a.quickSearchWords) {
    const int e =
        start >= a.first && a.last >= a.first ? WordQuickSearch(c, a, start, s.typed + ch) : -1;
    const int rows = a.boxHeight - 2;
    if (e >= 0) {
      a.selected = e;
      if (e < a.topEntry) a.topEntry = e;
      if (e > a.topEntry + rows - 1) a.topEntry = e - (rows - 1);
    }
  } else {
    const bool sorted = a.fromIndex && a.first >= 0 && a.last <= c.LastEntry;
    const int e = QuickSearchEntry(c, a, start, s.typed, ch, sorted);
    if (e >= 0) {
      a.topEntry += e - a.selected;
      a.selected = e;
    }
  }
  s.typed += ch;
  ShowQuickSearch(m, a, s);
}

void RunToolbar(state::Cycle& c, ListBrowserArgs& a, ListState& s, int function) {
  const state::ToolbarOutcome outcome = c.ToolbarAction(function);
  s.fullRedraw = true;
  if (outcome == state::ToolbarOutcome::Restart) {
    a.result = kListHotKeyOrRestart;
    a.ended = ListEnd::Restart;
    s.done = true;
  }
}

void End(platform::Machine& m, ListBrowserArgs& a, ListState& s, ListEnd how, int result,
         bool restore) {
  a.result = result;
  a.ended = how;
  s.done = true;
  if (restore) {
    RestoreScreen(m, s.saveSlot);
  }
}

// Acts on one key code; returns true when it was a quick-search character.
bool ActOnKey(platform::Machine& m, state::Cycle& c, ListBrowserArgs& a, ListState& s, int code) {
  const int rows = a.boxHeight - 2;
  if (code == key::kUp) {
    if (a.selected > 0) --a.selected;
    if (a.selected < a.topEntry && a.topEntry > 0) --a.topEntry;
  } else if (code == key::kDown) {
    if (a.selected < a.last) ++a.selected;
    if (a.selected > a.topEntry + rows - 1) ++a.topEntry;
  } else if (code == key::kPgUp) {
    const int k = std::clamp(a.selected, 0, rows);
    a.selected -= k;
    a.topEntry -= k;
  } else if (code == key::kPgDn) {
    const int k = std::clamp(a.last - a.selected, 0, rows);
    a.selected += k;
    a.topEntry += k;
    if (a.topEntry + rows - 1 > a.last) a.topEntry = a.last - (rows - 1);
  } else if (code == key::kHome) {
    a.selected = a.topEntry = 0;
  } else if (code == key::kEnd) {
    // An empty list keeps its selection, so Enter never reads as Esc.
    if (a.last >= a.first) a.selected = a.last;
    a.topEntry = a.last - (rows - 1);
  } else if (a.hotKey != 0 && code == a.hotKey) {
    // Before the function keys: a hot key may be one of them.
    End(m, a, s, ListEnd::HotKey, kListHotKeyOrRestart, false);
  } else if (const int function = key::FunctionKeyNumber(code)) {
    if (!a.noToolbar) RunToolbar(c, a, s, function);
  } else if (code == key::kEnter) {
    End(m, a, s, ListEnd::Chosen, a.selected, true);
  } else if (code == key::kEsc) {
    End(m, a, s, ListEnd::Left, kListLeft, true);
  } else if (code >= 32 && code <= 255 && a.quickSearch) {
    QuickSearch(m, c, a, s, static_cast<char>(code));
    return true;
  }
  return false;
}

}  // namespace

int LeftPaneWidth(int screenColumns) {
  return std::max(screenColumns, platform::kStandardColumns) - kInfoPanelWidth;
}

void PlaceInLeftPane(ListBrowserArgs& a, const state::Cycle& c) {
  a.boxLeft = 1;
  a.boxTop = 2;
  a.boxWidth = LeftPaneWidth(platform::kStandardColumns);
  a.leftPaneWidth = true;
  a.boxHeight = c.ScreenHeight - 3;
  a.place = [&c](ListBrowserArgs& list) { list.boxHeight = c.ScreenHeight - 3; };
  a.normalFg = c.ColorTable[state::color::kList].fg;
  a.normalBg = c.ColorTable[state::color::kList].bg;
  a.selectFg = c.ColorTable[state::color::kListSelected].fg;
  a.selectBg = c.ColorTable[state::color::kListSelected].bg;
}

void ListBrowser(platform::Machine& m, state::Cycle& c, ListBrowserArgs& a) {
  ListState s;
  a.ended = ListEnd::Shown;
  s.saveSlot = a.wait == 0 ? -1 : -99;
  if (c.MousePresent == 1) {
    MouseShowPointer(m, 1);
    MouseShowPointer(m, 0);
    MouseSetRange(m, 1, 1, 1, 20, 1);
    MouseSetPosition(m, 1, kMouseRestRow, 1);
  }
  s.askedTop = a.boxTop;
  s.askedHeight = a.boxHeight;
  Fit(m, a, s);
  FullRedraw(m, a, s);
  // Laid out anew when the screen changes its rows, over the screens below,
  // which have drawn themselves by then.
  ScreenLayer layer(m, [&m, &c, &a, &s] {
    Fit(m, a, s);
    DrawAll(m, c, a, s);
    if (!s.typed.empty()) ShowQuickSearch(m, a, s);
  });
  while (!s.done) {
    if (s.fullRedraw) FullRedraw(m, a, s);
    DrawRows(m, c, a, s);
    if (a.wait != 0) {
      TimedWait(m, a.wait);
      if (a.wait > 0) return;
    }
    const bool searched = ActOnKey(m, c, a, s, ReadInput(m, c, a));
    if (!searched && !s.typed.empty()) {
      s.typed.clear();
      s.fullRedraw = true;
    }
  }
  // Ending without restoring (hot key, toolbar outcome) leaves the list on the
  // screen; its slot is given back so that later boxes can still save.
  ReleaseSlot(m, s.saveSlot);
}

void ShowList(platform::Machine& m, state::Cycle& c, ListBrowserArgs& args) {
  ListState s;
  s.askedTop = args.boxTop;
  s.askedHeight = args.boxHeight;
  Fit(m, args, s);
  DrawAll(m, c, args, s);
}

int EntryColor(platform::Machine&, state::Cycle& c, int entry, int mode, int defaultColor) {
  state::EntryName(c, entry);
  return StatusColor(c, c.RecordBuffer[state::record::kStatus], mode, defaultColor);
}

}  // namespace zub::console
