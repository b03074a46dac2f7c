/*
 * Runs ListBrowser on a headless machine against scripted keys and clicks, then checks the fields
 * it writes back and the screens it drew. A list runs to its end inside one call, so input has to
 * be queued on the backend first. Where frames are read, frame 0 is the list before any input and
 * frame n the list after the n-th key. The args are both input and output: a second call with the
 * same args starts from the selection the first one left. Derived fixtures replace the numbered
 * items with sorted names or with records of an index file.
 */
#include "console/list_browser.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "console/key_codes.h"
#include "console/screen_cells.h"
#include "platform/buffered_file.h"
#include "state/index_record.h"
#include "support/key_bytes.h"
#include "support/test_support.h"

namespace zub {
namespace {

using namespace console;
using namespace state;

// Remembers the screen at every present (each wait for a key), and can mark a
// cell then, to see later whether the list drew over it.
class RecordingBackend : public platform::HeadlessBackend {
 public:
  // The copy is taken before the cell is marked, so a new mark first shows in the next frame, and
  // only if the list has not drawn that row again. The const_cast is needed because the mark has
  // to go into the screen the list itself draws on, not into the copy.
  void Present(const platform::VirtualScreen& screen) override {
    HeadlessBackend::Present(screen);
    frames.push_back(screen);
    if (markRow > 0) {
      auto& cell = const_cast<platform::VirtualScreen&>(screen).At(0, markRow, 3);
      cell.ch = '#';
    }
  }
  // Puts the clock back by a day once it reaches 86400 seconds, so 86400.2 becomes 0.2, as a
  // seconds-since-midnight clock does in reality.
  void Sleep(double seconds) override {
    HeadlessBackend::Sleep(seconds);
    if (wrapAtMidnight && SecondsSinceMidnight() >= 86400) SetClock(SecondsSinceMidnight() - 86400);
  }
  std::vector<platform::VirtualScreen> frames;
  int markRow = 0;
  bool wrapAtMidnight = false;
};

class ListBrowserTest : public ::testing::Test {
 protected:
  RecordingBackend backend;
  platform::Machine m{backend};
  test::HeadlessMachine view;  // only for reading frames back
  Cycle c;
  std::vector<std::string> items;

  // The args point at the fixture's own vector, so a later call refills the items under args made
  // earlier. A count of 0 gives last = -1, which is how these tests express an empty list.
  ListBrowserArgs ItemList(int count, int boxHeight = 7) {
    items.clear();
    for (int i = 0; i < count; ++i) items.push_back("item " + std::to_string(i));
    return {.items = &items,
            .first = 0,
            .last = count - 1,
            .boxLeft = 1,
            .boxTop = 2,
            .boxWidth = 30,
            .boxHeight = boxHeight};
  }
  // The cell reader takes a whole headless machine, so the recorded frame is copied into the spare
  // one first. A frame that was not recorded makes at() throw and fails the test.
  std::string FrameCells(size_t frame, int row, int column, int count) {
    view.machine.screen = backend.frames.at(frame);
    return test::Cells(view, row, column, count);
  }
  std::string ScreenCells(int row, int column, int count) {
    view.machine.screen = m.screen;
    return test::Cells(view, row, column, count);
  }
};

// A starting selection and top row, the keys pressed from there, and the state expected after
// them. The closing Enter is added by the test loop.
struct NavigationCase {
  const char* name;
  int count;
  int selected, top;
  std::vector<int> keys;
  int wantSelected, wantTop;
};

// With 20 entries in five rows the top entry can be at most 15. Six times Down from 0 selects 6,
// and the top follows to 6 - 4 = 2. Page keys move selection and top together by five: 2 and 0
// become 7 and 5, while 17 and 13 would become 22 and 18 and are held at 19 and 15.
TEST_F(ListBrowserTest, NavigationKeys) {
  // Box height 7: five rows.
  const std::vector<NavigationCase> cases = {
      {"down scrolls", 20, 0, 0, std::vector<int>(6, key::kDown), 6, 2},
      {"up scrolls back", 20, 6, 2, std::vector<int>(5, key::kUp), 1, 1},
      {"up at 0", 20, 0, 0, {key::kUp}, 0, 0},
      {"down at last", 20, 19, 15, {key::kDown}, 19, 15},
      {"page down", 20, 2, 0, {key::kPgDn}, 7, 5},
      {"page down near the end", 20, 17, 13, {key::kPgDn}, 19, 15},
      {"page up near the start", 20, 3, 1, {key::kPgUp}, 0, 0},
      {"page up", 20, 12, 10, {key::kPgUp}, 7, 5},
      {"end", 20, 0, 0, {key::kEnd}, 19, 15},
      {"home", 20, 19, 15, {key::kHome}, 0, 0},
      {"end in a short list", 3, 0, 0, {key::kEnd}, 2, 0},
      {"page down in a short list", 3, 0, 0, {key::kPgDn}, 2, 0},
  };
  for (const auto& tc : cases) {
    auto args = ItemList(tc.count);
    args.selected = tc.selected;
    args.topEntry = tc.top;
    // Extended takes the key code with its sign reversed, hence the minus here and in the other
    // tests.
    for (int code : tc.keys) backend.Extended(-code);
    backend.Key(test::KeyBytes(key::kEnter));
    ListBrowser(m, c, args);
    EXPECT_EQ(args.result, tc.wantSelected) << tc.name;
    EXPECT_EQ(args.selected, tc.wantSelected) << tc.name;
    EXPECT_EQ(args.topEntry, tc.wantTop) << tc.name;
  }
}

TEST_F(ListBrowserTest, EmptyListShowsBlankRowsAndEnterKeepsTheSelection) {
  // Code 0 stands for pressing no key before Enter. The others would move the selection in a
  // filled list and must leave it at 0 here.
  for (int code : {0, key::kEnd, key::kPgDn, key::kDown, key::kUp}) {
    auto args = ItemList(0);
    if (code != 0) backend.Extended(-code);
    backend.Key(test::KeyBytes(key::kEnter));
    ListBrowser(m, c, args);
    EXPECT_EQ(args.result, 0) << code;
    // The box covers rows 2 to 8 and columns 1 to 30, so rows 3 to 7 and the 28 columns from 2 on
    // lie inside the frame.
    for (int row = 3; row <= 7; ++row) EXPECT_EQ(ScreenCells(row, 2, 28), std::string(28, ' '));
  }
  auto args = ItemList(0);
  backend.Key(test::KeyBytes(key::kEsc));
  ListBrowser(m, c, args);
  EXPECT_EQ(args.result, -1);
}

TEST_F(ListBrowserTest, RowsShowMarkerNumbersAndColours) {
  auto args = ItemList(12);
  args.arrow = true;
  // Column 2 holds the marker, columns 3 to 5 the right-aligned number and columns 6 and 7 the
  // colon and blank. Numbers count from 1 although entries count from 0.
  args.numberWidth = 3;
  args.selected = 1;
  args.title = "Games";
  backend.Key(test::KeyBytes(key::kEsc));
  ListBrowser(m, c, args);
  EXPECT_EQ(FrameCells(0, 2, 1, 30), "┌──────────┤ Games ├─────────┐");
  EXPECT_EQ(FrameCells(0, 3, 1, 30), "│   1: item 0                │");
  EXPECT_EQ(FrameCells(0, 4, 1, 30), "│→  2: item 1                │");
  EXPECT_EQ(FrameCells(0, 8, 1, 30), "└────────────────────────────┘");
  const auto& frame = backend.frames.at(0);
  // The background is the high four bits of the attribute and the foreground the low four: 1 * 16
  // + 7 = 0x17, and 7 * 16 + 14 = 0x7E for the selected row.
  EXPECT_EQ(frame.At(0, 3, 5).attr, 0x17);  // 7 on 1
  EXPECT_EQ(frame.At(0, 4, 5).attr, 0x7E);  // 14 on 7
}

TEST_F(ListBrowserTest, MovingByOneRedrawsOnlyTheTwoRowsConcerned) {
  auto args = ItemList(20);
  // Row 6 shows entry 3, while the selection goes 0, 1, 2, 1 and so touches rows 3 to 5 only. The
  // mark is set again after each recorded frame, so a frame tells whether the redraw just before
  // it spared the row.
  backend.markRow = 6;  // a row the moves below never concern
  backend.Extended(-key::kDown)
      .Extended(-key::kDown)
      .Extended(-key::kUp)
      .Key(test::KeyBytes(key::kEsc));
  ListBrowser(m, c, args);
  ASSERT_EQ(backend.frames.size(), 4u);
  EXPECT_EQ(FrameCells(2, 6, 3, 1), "#");  // survived two partial redraws
  EXPECT_EQ(FrameCells(3, 6, 3, 1), "#");
  EXPECT_EQ(FrameCells(3, 4, 2, 7), " item 1");

  // A move that scrolls redraws every row.
  auto scrolled = ItemList(20);
  scrolled.selected = scrolled.topEntry = 0;
  backend.frames.clear();
  // Four moves reach the last row without scrolling; the fifth selects entry 5 and makes entry 1
  // the top. Row 6 then shows entry 1 + 3 = 4, and its text has replaced the mark in column 3.
  for (int i = 0; i < 5; ++i) backend.Extended(-key::kDown);
  backend.Key(test::KeyBytes(key::kEsc));
  ListBrowser(m, c, scrolled);
  EXPECT_EQ(FrameCells(5, 6, 2, 7), " item 4");
}

class QuickSearchTest : public ListBrowserTest {
 protected:
  // The names are in order without regard to case, with "bongo" between two capitalised ones.
  // Height 6 leaves four rows, so the top entry can be at most 7 - 4 = 3.
  ListBrowserArgs Sorted(int boxWidth = 30) {
    items = {"Alpha", "Beta", "Bingo", "bongo", "Boxer", "Cat", "Dog"};
    return {.items = &items,
            .quickSearch = true,
            .first = 0,
            .last = 6,
            .boxLeft = 1,
            .boxTop = 2,
            .boxWidth = boxWidth,
            .boxHeight = 6};
  }
  // The prompt is drawn into the bottom frame line, row 2 + 6 - 1 = 7. Two cells are left out at
  // either end, the corner and the line cell beside it.
  std::string Prompt(size_t frame, int width = 30) { return FrameCells(frame, 7, 3, width - 4); }
};

TEST_F(QuickSearchTest, TwoLettersThenNoMatch) {
  auto args = Sorted();
  // "b" finds Beta and "bo" finds bongo, entry 3. "boz" and "bozx" match nothing, so the selection
  // stays there while the prompt keeps the letters.
  backend.Keys("bozx").Extended(-key::kDown).Key(test::KeyBytes(key::kEnter));
  ListBrowser(m, c, args);
  // Frames: 0 before any key, then after b, o, z, x, Down.
  EXPECT_EQ(Prompt(1), "Quicksearch: b ───────────");
  EXPECT_EQ(FrameCells(1, 3, 2, 5), " Beta");  // the top row moved along
  EXPECT_EQ(Prompt(2).substr(0, 15), "Quicksearch: bo");
  EXPECT_EQ(Prompt(4), "Quicksearch: bozx ────────");
  EXPECT_EQ(Prompt(5), "──────────────────────────");  // Down cleared the prompt
  EXPECT_EQ(args.result, 4);                           // bongo, then Down to Boxer
}

TEST_F(QuickSearchTest, CapitalsFindTheSameEntries) {
  for (const char* typed : {"BO", "bo", "bO"}) {
    auto args = Sorted();
    backend.Keys(typed).Key(test::KeyBytes(key::kEnter));
    ListBrowser(m, c, args);
    EXPECT_EQ(args.result, 3) << typed;
  }
  auto args = Sorted();
  backend.Keys("d").Key(test::KeyBytes(key::kEnter));
  ListBrowser(m, c, args);
  EXPECT_EQ(args.result, 6);
  // Dog is entry 6, but putting it on the top row would leave three rows empty, so the top stops
  // at 3.
  EXPECT_EQ(args.topEntry, 3);  // kept in range
}

TEST_F(QuickSearchTest, PromptInANarrowBox) {
  auto args = Sorted(20);
  backend.Keys("bbbbbbbbbbbbbb").Key(test::KeyBytes(key::kEsc));
  ListBrowser(m, c, args);
  // Seventeen cells are compared. The short label "Q: ", 13 letters and a blank fill them exactly,
  // so the 14th letter forces the cut, where "..." takes the place of the label.
  EXPECT_EQ(FrameCells(13, 7, 3, 17), "Q: bbbbbbbbbbbbb ");  // 13 typed: still whole
  EXPECT_EQ(FrameCells(14, 7, 3, 17), "...bbbbbbbbbbbbb ");  // 14: the last 13 after "..."
  auto tiny = Sorted(6);
  backend.Keys("ab").Key(test::KeyBytes(key::kEsc));
  ListBrowser(m, c, tiny);  // no room at all: "..." alone, nothing past the screen
}

TEST_F(ListBrowserTest, ToolbarKeysRunTheActionAndANegativeOutcomeEndsTheList) {
  std::vector<int> calls;
  state::ToolbarOutcome outcome = state::ToolbarOutcome::Done;
  // The outcome is captured by reference, so changing the variable below changes what the same
  // action returns in later runs.
  c.ToolbarAction = [&](int function) {
    calls.push_back(function);
    return outcome;
  };
  auto args = ItemList(5);
  args.noToolbar = false;
  backend.Extended(-key::kF1).Extended(-key::kF10).Key(test::KeyBytes(key::kEnter));
  ListBrowser(m, c, args);
  EXPECT_EQ(calls, (std::vector<int>{1, 10}));
  EXPECT_EQ(args.result, 0);

  outcome = state::ToolbarOutcome::Restart;
  // No Enter or Esc is queued for this run: the Restart outcome alone has to end the list.
  args.wait = 0;
  backend.Extended(-key::kF2);
  ListBrowser(m, c, args);
  EXPECT_EQ(args.result, -2);
  EXPECT_EQ(args.ended, ListEnd::Restart);
  for (bool inUse : m.slotInUse) EXPECT_FALSE(inUse);  // the save slot was given back

  calls.clear();
  args.noToolbar = true;
  // The action would still return Restart here. F2 must not reach it, and Esc ends the list
  // instead.
  backend.Extended(-key::kF2).Key(test::KeyBytes(key::kEsc));
  ListBrowser(m, c, args);
  EXPECT_TRUE(calls.empty());
}

TEST_F(ListBrowserTest, HotKeyAndSavedScreen) {
  Locate(m, 4, 1);
  Write(m, "under the list");
  auto args = ItemList(5);
  // With wait 0 the list puts back what it covered when an entry is chosen, but not when the hot
  // key ends it. A result of -2 also stands for a restart, so only the ended field tells the two
  // apart.
  args.wait = 0;
  args.hotKey = 'x';
  backend.Key(test::KeyBytes(key::kEnter));
  ListBrowser(m, c, args);
  EXPECT_EQ(args.ended, ListEnd::Chosen);
  EXPECT_EQ(ScreenCells(4, 1, 14), "under the list");  // restored
  backend.Key("x");
  ListBrowser(m, c, args);
  EXPECT_EQ(args.result, -2);
  EXPECT_EQ(args.ended, ListEnd::HotKey);
  EXPECT_EQ(ScreenCells(4, 1, 8), "│ item 1");  // left standing
}

TEST_F(ListBrowserTest, TimedDisplayWaitsAndEndsWithoutReadingKeys) {
  auto args = ItemList(5);
  args.wait = 3;
  // A value the list would not produce itself for five entries, so finding it afterwards shows
  // that a timed display leaves the result alone. The queued Enter must also remain unread.
  args.result = 42;
  backend.Key(test::KeyBytes(key::kEnter));
  const double start = Timer(m);
  ListBrowser(m, c, args);
  EXPECT_GE(Timer(m) - start, 3.0);
  EXPECT_EQ(args.result, 42);
  EXPECT_FALSE(backend.ScriptDone());
  EXPECT_EQ(ScreenCells(3, 1, 8), "│ item 0");

  backend.SetClock(86399.5);  // midnight: the clock going back ends the wait
  backend.wrapAtMidnight = true;
  // The wait would end at 86399.5 + 100, a time the clock does not reach because it starts again
  // from 0 half a second later.
  args.wait = 100;
  ListBrowser(m, c, args);
  EXPECT_LT(Timer(m), 1.0);
}

TEST_F(ListBrowserTest, MouseMovesAndClicksStandForKeys) {
  backend.SetMouseAvailable(true);
  int ax = 0, bx = 0, cx = 0, dx = 0;
  // Function 0 of the mouse driver resets it, which has to come before the scripted movements.
  MouseCall(m, ax, bx, cx, dx);
  c.MousePresent = 1;
  auto args = ItemList(10);
  args.rightClickKey = key::kEsc;
  // Down two cells: one step down whatever the distance; then up one.
  backend.Mouse({0, 16, 0}).Mouse({0, 16, 0}).Mouse({0, -8, 0}).Click(1);
  // The selection goes 0, 1, 2, 1, and the left click then acts as Enter on entry 1.
  ListBrowser(m, c, args);
  EXPECT_EQ(args.result, 1);
  backend.Click(2);
  ListBrowser(m, c, args);
  EXPECT_EQ(args.result, -1);
}

TEST_F(ListBrowserTest, BoxLargerThanTheScreenStaysOnIt) {
  Locate(m, 1, 1);
  Write(m, "top");
  auto args = ItemList(100, 60);
  args.boxLeft = 50;
  args.boxWidth = 70;
  args.boxTop = 5;
  // Quick search is not switched on here. If the letters were searched for, "it" would find entry
  // 0 and the result would no longer be 99.
  backend.Extended(-key::kEnd).Keys("it").Key(test::KeyBytes(key::kEnter));
  ListBrowser(m, c, args);
  EXPECT_EQ(args.result, 99);
  EXPECT_EQ(ScreenCells(1, 1, 3), "top");
}

// Index rows: names and status colours come from the open index cache.
class IndexListTest : public ListBrowserTest {
 protected:
  test::TempDir dir;
  void SetUp() override {
    std::string bytes;
    const std::vector<std::pair<std::string, int>> entries = {
        {"Old game", 0}, {"New game", 1}, {"User game", 100}, {"Another user", 142}};
    // The records are written one after another, so the place in this table is the entry number
    // the list uses.
    for (const auto& [name, status] : entries) {
      IndexRecordBytes r{};
      r[record::kInUse] = 1;
      SetRecordName(r, name);
      r[record::kStatus] = static_cast<uint8_t>(status);
      bytes.append(reinterpret_cast<const char*>(r.data()), r.size());
    }
    c.IndexCache = platform::BufferedFile::Open(test::HostDrives(), dir.write("index.tmp", bytes));
    ASSERT_TRUE(c.IndexCache);
  }
};

// Mode 2 gives the colours of unselected rows and mode 3 those of the selected row. Status 0 and
// the other modes return the fallback, here 99. Statuses 100 and 142 both count as user entries.
TEST_F(IndexListTest, EntryColorFollowsTheStatusByte) {
  struct Case {
    int entry, mode, want;
  };
  for (const Case& tc : std::vector<Case>{
           {0, 2, 99}, {1, 2, 2}, {1, 3, 10}, {2, 2, 12}, {3, 3, 4}, {1, 0, 99}, {2, 1, 99}}) {
    EXPECT_EQ(EntryColor(m, c, tc.entry, tc.mode, 99), tc.want) << tc.entry << " " << tc.mode;
  }
}

TEST_F(IndexListTest, GameListRowsComeFromTheIndex) {
  ListBrowserArgs args{.statusColors = true,
                       .quickSearch = true,
                       .fromIndex = true,
                       .first = 0,
                       .last = 3,
                       .selected = 3,
                       .boxWidth = 42,
                       .boxHeight = 8};
  // "u" finds "User game", entry 2, and not "Another user", because only the start of a name
  // counts. All four entries fit, so nothing scrolls and frame 1 shows the two colours of rows 5
  // and 6 exchanged.
  backend.Keys("u").Key(test::KeyBytes(key::kEnter));
  ListBrowser(m, c, args);
  EXPECT_EQ(args.result, 2);
  EXPECT_EQ(FrameCells(0, 3, 1, 12), "│ Old game  ");
  const auto& f = backend.frames.at(0);
  EXPECT_EQ(f.At(0, 3, 3).attr, 0x17);  // status 0: slot 0's 7 on 1
  EXPECT_EQ(f.At(0, 4, 3).attr, 0x12);  // new entry: slot 10's 2
  EXPECT_EQ(f.At(0, 5, 3).attr, 0x1C);  // user entry: slot 12's 12
  EXPECT_EQ(f.At(0, 6, 3).attr, 0x74);  // selected user entry: slot 13's 4 on 7
  EXPECT_EQ(backend.frames.at(1).At(0, 5, 3).attr, 0x74);
  EXPECT_EQ(backend.frames.at(1).At(0, 6, 3).attr, 0x1C);
}

}  // namespace
}  // namespace zub
