// The program on the sample database in a terminal of 24 to 60 rows and more:
// every screen laid out for the rows it has, and a resize that lays the screen
// out anew keeping what the user was doing.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "console/key_codes.h"
#include "platform/ascii_text.h"
#include "platform/headless_backend.h"
#include "shell/main_program.h"
#include "support/key_bytes.h"
#include "support/test_support.h"

namespace zub {
namespace {

namespace fs = std::filesystem;
namespace key = console::key;
using platform::VirtualScreen;

std::string Row(const VirtualScreen& s, int row) { return platform::ScreenRowText(s, row); }
bool Holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Every box on the screen is closed: below each top-left corner, in its column,
// a bottom-left corner follows before the screen ends.
std::string OpenBoxes(const VirtualScreen& s) {
  std::string open;
  for (int column = 1; column <= platform::kStandardColumns; ++column) {
    int depth = 0;
    for (int row = 1; row <= s.rows; ++row) {
      const auto ch = static_cast<unsigned char>(platform::ScreenRowBytes(s, row)[column - 1]);
      if (ch == 0xDA || ch == 0xC9) ++depth;                 // ┌ ╔
      if ((ch == 0xC0 || ch == 0xC8) && depth > 0) --depth;  // └ ╚
    }
    if (depth > 0) open += " column " + std::to_string(column);
  }
  return open;
}

// The frame a screen of the main screen keeps (title, information line, a toolbar
// legend), or the viewer's (title and status rows), and what the screen shows.
enum class Frame { Main, Viewer };
struct Screen {
  const char* name;
  std::vector<std::string> keys;  // from the game list
  Frame frame;
  const char* shows;
  // A box too tall to leave the information and toolbar lines free (as the
  // layout gives it) covers them below this many rows.
  int framedFrom = 0;
};

constexpr const char* kInformationLine =
    "Free software by the ZUB98-DOS team, 2026 - see README.md";

std::string Check(const VirtualScreen& s, const Screen& screen) {
  std::string problems;
  auto expect = [&](bool ok, const std::string& what) {
    if (!ok) problems += "\n  " + what;
  };
  const int h = s.rows;
  if (screen.frame == Frame::Main) {
    expect(Holds(Row(s, 1), "ZUB98-DOS v1.1"), "no title on row 1");
    if (h >= screen.framedFrom) {
      expect(platform::TrimBlanks(Row(s, h - 1)) == kInformationLine,
             "no information line on row H-1");
      const std::string legend = platform::ScreenRowBytes(s, h);
      expect(legend.find_first_of("\xB3\xBA\xC0\xC8\xD9\xBC") == std::string::npos &&
                 platform::TrimBlanks(legend).size() > 10,
             "no toolbar legend on row H");
    }
  } else {
    expect(Holds(Row(s, 1), "MVIEW - ZUB98-DOS"), "no viewer title on row 1");
    expect(Holds(Row(s, h), "Line:"), "no viewer status on row H");
  }
  expect(OpenBoxes(s).empty(), "a box without its bottom:" + OpenBoxes(s));
  expect(Holds(platform::ScreenText(s), screen.shows),
         std::string("\"") + screen.shows + "\" is not shown");
  if (!problems.empty()) problems += "\n" + platform::ScreenText(s);
  return problems;
}

std::string Enter() { return test::KeyBytes(key::kEnter); }
std::string Esc() { return test::KeyBytes(key::kEsc); }
std::string Ext(int code) { return test::KeyBytes(code); }

class SampleInTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path sample = fs::path(ZUB_BINARY_DIR) / "sample";
    if (!fs::exists(sample / "zub98dos.zbm")) GTEST_SKIP() << "no sample database in " << sample;
    fs::copy(sample, db.path(), fs::copy_options::recursive);
  }

  // Runs the program to the end of the script, in a terminal of `rows` rows.
  static void Run(test::HeadlessMachine& h, int rows) {
    h.backend.SetHostTextSize({80, rows});
    EXPECT_THROW(shell::RunProgram(h.machine, ""), platform::NoMoreInput);
  }
  static void Keys(test::HeadlessMachine& h, const std::vector<std::string>& keys) {
    for (const std::string& k : keys) h.backend.Key(k);
  }

  test::TempDir db, temp;
  test::ScopedCwd cwd{db.path()};
  test::ScopedEnv tempVar{"TEMP", temp.path().string()};
};

const Screen kScreens[] = {
    {"game list", {}, Frame::Main, "!Read me first"},
    {"cheat list", {Enter()}, Frame::Main, "Select the cheat"},
    {"viewer", {Enter(), Enter(), Ext(key::kPgDn)}, Frame::Viewer, ""},
    {"viewer search", {Enter(), Enter(), Ext(key::kF4), "w", "a"}, Frame::Viewer, "Search for: wa"},
    {"help menu", {Ext(key::kF1)}, Frame::Main, "Press Enter to execute", 26},
    {"configuration", {Ext(key::kF2)}, Frame::Main, "Extraction dir"},
    {"configuration field", {Ext(key::kF2), "f", "x"}, Frame::Main, "Extraction dir"},
    {"colour editor", {Ext(key::kF2), "i"}, Frame::Main, "Change #?", 27},
    {"colour rows", {Ext(key::kF2), "i", "5", Enter()}, Frame::Main, "Back color", 27},
    {"support menu", {Ext(key::kF3)}, Frame::Main, "Support"},
    {"news menu", {Ext(key::kF4)}, Frame::Main, "News"},
    {"platform selection", {Ext(key::kF5)}, Frame::Main, "Platform selection"},
    {"update installer", {Ext(key::kF6)}, Frame::Main, "Select drive with updates"},
    {"view selection", {Ext(key::kF7)}, Frame::Main, "View selection"},
    {"patch list", {Ext(key::kF8)}, Frame::Viewer, ""},
    {"about box", {Ext(key::kF9)}, Frame::Main, "Thank you for using", 27},
    {"totals", {Ext(key::kF10)}, Frame::Viewer, "Total"},
};

TEST_F(SampleInTerminal, EveryScreenIsLaidOutForTheTerminalsRows) {
  // The terminal's rows from 24 up; a taller one gives 60.
  const struct {
    int terminal, screen;
  } heights[] = {{24, 24}, {25, 25}, {33, 33}, {43, 43}, {70, 60}};
  for (const auto& height : heights) {
    for (const Screen& screen : kScreens) {
      SCOPED_TRACE(std::string(screen.name) + " at " + std::to_string(height.terminal) + " rows");
      test::HeadlessMachine h;
      Keys(h, screen.keys);
      std::string problems = "never shown";
      int rows = 0;
      h.backend.Look([&](const VirtualScreen& s) {
        rows = s.rows;
        problems = Check(s, screen);
      });
      Run(h, height.terminal);
      EXPECT_EQ(rows, height.screen);
      EXPECT_TRUE(problems.empty()) << problems;
    }
  }
}

// What the terminal shows: every cell, and the cursor where it is shown.
struct Picture {
  std::vector<platform::Cell> cells;
  int cursorRow = 0, cursorColumn = 0;
  bool operator==(const Picture&) const = default;
};

Picture PictureOf(const VirtualScreen& s) {
  Picture p;
  if (s.cursorVisible) {
    p.cursorRow = s.cursorRow;
    p.cursorColumn = s.cursorColumn;
  }
  for (int row = 1; row <= s.rows; ++row) {
    for (int column = 1; column <= platform::kStandardColumns; ++column)
      p.cells.push_back(s.At(s.visiblePage, row, column));
  }
  return p;
}

TEST_F(SampleInTerminal, AResizeLaysTheScreenOutAnewKeepingWhatTheUserWasDoing) {
  const struct {
    const char* name;
    std::vector<std::string> keys;  // from the game list
    const char* shows;              // on the taller screen
    std::string more;               // typed after the resizes
    const char* thenShows;
  } cases[] = {
      {"game list", {Ext(key::kDown), Ext(key::kDown), Ext(key::kDown)}, "Age of Empires", "", ""},
      {"cheat list", {Enter(), Ext(key::kDown)}, "Select the cheat", "", ""},
      {"viewer", {Enter(), Enter(), Ext(key::kPgDn), Ext(key::kDown)}, "MVIEW", "", ""},
      {"viewer search",
       {Enter(), Enter(), Ext(key::kF4), "w", "a"},
       "Search for: wa",
       "r",
       "Search for: war"},
      {"configuration field", {Ext(key::kF2), "f", "x"}, "ZUB_OUT\\x", "y", "ZUB_OUT\\xy"},
      {"colour editor", {Ext(key::kF2), "i", "1"}, "Change #?1", "2", "Change #?12"},
      {"platform selection", {Ext(key::kF5), Ext(key::kDown)}, "Platform selection", "", ""},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    test::HeadlessMachine h;
    Keys(h, k.keys);
    Picture before, after;
    int tallRows = 0;
    std::string tall, typed;
    h.backend.Look([&](const VirtualScreen& s) { before = PictureOf(s); })
        .Resize({80, 40})
        .Look([&](const VirtualScreen& s) {
          tallRows = s.rows;
          tall = platform::ScreenText(s);
        })
        .Resize({80, 24})
        .Look([&](const VirtualScreen& s) { after = PictureOf(s); });
    h.backend.Keys(k.more);
    h.backend.Look([&](const VirtualScreen& s) { typed = platform::ScreenText(s); });
    Run(h, 24);
    EXPECT_EQ(tallRows, 40);
    EXPECT_TRUE(Holds(tall, k.shows)) << tall;
    EXPECT_TRUE(after == before) << "not as it was after the way back:\n" << typed;
    EXPECT_TRUE(Holds(typed, k.thenShows)) << typed;
  }
}

TEST_F(SampleInTerminal, AWiderTerminalWidensTheListsInPlaceAndANarrowerOneTakesThemBack) {
  // At 112 columns the game list's box ends in column 112 - 38, the panel
  // beside it keeping its 38 columns; the cheat list's box spans the screen.
  const struct {
    const char* name;
    std::vector<std::string> keys;  // from the game list
    int boxRow, rightCorner;        // of the box at 112 columns
    const char* firstRowEnd = "";   // the end of the box's first row there
  } cases[] = {
      {"game list", {Ext(key::kDown), Ext(key::kDown)}, 2, 74},
      {"cheat list", {Ext(key::kDown), Ext(key::kDown), Enter()}, 8, 112},
      {"names on all platforms",
       {Ext(key::kF7), Ext(key::kDown), Ext(key::kDown), Ext(key::kDown), Ext(key::kDown),
        Ext(key::kDown), Enter(), "d", "o", "o", "m", Enter()},
       2,
       74,
       "PC\xB3"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    test::HeadlessMachine h;
    Keys(h, k.keys);
    Picture before, after;
    std::string boxRow, firstRow, panelRow;
    h.backend.Look([&](const VirtualScreen& s) { before = PictureOf(s); })
        .Resize({112, 33})
        .Look([&](const VirtualScreen& s) {
          boxRow = platform::ScreenRowBytes(s, k.boxRow);
          firstRow = platform::ScreenRowBytes(s, k.boxRow + 1);
          panelRow = platform::ScreenRowBytes(s, 27);
        })
        .Resize({80, 33})
        .Look([&](const VirtualScreen& s) { after = PictureOf(s); });
    Run(h, 33);
    ASSERT_EQ(boxRow.size(), 112u);
    EXPECT_EQ(static_cast<unsigned char>(boxRow[0]), 0xDA) << boxRow;                  // ┌
    EXPECT_EQ(static_cast<unsigned char>(boxRow[k.rightCorner - 1]), 0xBF) << boxRow;  // ┐
    if (k.rightCorner < 112) {
      EXPECT_TRUE(Holds(panelRow.substr(74), " System:")) << panelRow;
    }
    if (*k.firstRowEnd) {  // the platform's key at the end of the pane's row
      EXPECT_EQ(firstRow.substr(0, k.rightCorner).substr(k.rightCorner - 3), k.firstRowEnd)
          << firstRow;
    }
    EXPECT_TRUE(after == before) << "not as it was after the way back";
  }
}

TEST_F(SampleInTerminal, ABoxOpenedBeforeAResizeLeavesTheScreenBelowItLaidOutAnew) {
  const struct {
    const char* name;
    std::vector<std::string> open, close;
    const char* gone;  // what the box showed
    Screen below;
  } cases[] = {
      {"about box",
       {Ext(key::kF9)},
       {" "},
       "Thank you for using",
       {"game list", {}, Frame::Main, "!Read me first"}},
      {"help menu",
       {Ext(key::kF1)},
       {Esc()},
       "Press Enter to execute",
       {"game list", {}, Frame::Main, "!Read me first"}},
      {"configuration",
       {Ext(key::kF2)},
       {Esc()},
       "Extraction dir",
       {"game list", {}, Frame::Main, "!Read me first"}},
      {"search box",
       {Enter(), Enter(), Ext(key::kF4)},
       {Esc()},
       "Enter search parameter",
       {"viewer", {}, Frame::Viewer, "MVIEW"}},
      {"viewer", {Enter(), Enter()}, {Esc()}, "MVIEW", {"cheat list", {}, Frame::Main, "Select"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    test::HeadlessMachine h;
    Keys(h, k.open);
    h.backend.Resize({80, 40});
    Keys(h, k.close);
    std::string problems = "never shown";
    std::string text;
    h.backend.Look([&](const VirtualScreen& s) {
      problems = s.rows == 40 ? Check(s, k.below) : "not 40 rows";
      text = platform::ScreenText(s);
    });
    Run(h, 24);
    EXPECT_TRUE(problems.empty()) << problems;
    EXPECT_FALSE(Holds(text, k.gone)) << text;
  }
}

TEST_F(SampleInTerminal, TheOptionOrTheSettingKeepsThe33RowScreenAndItsHeightIsSaved) {
  const struct {
    const char* name;
    const char* commandLine;
    const char* settings;  // the settings file's lines after [Settings]
    int terminal;          // rows; 0: no terminal (the window)
    int screen;
  } cases[] = {
      {"a terminal of 24 rows", "", "", 24, 24},
      {"-33", "-33", "", 24, 33},
      {"FixedHeight=1", "", "FixedHeight=1\r\n", 43, 33},
      {"FixedHeight=0", "", "FixedHeight=0\r\n", 43, 43},
      {"the window", "", "", 0, 33},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    db.write("ZUB98DOS.INI", std::string("[Settings]\r\n") + k.settings);
    test::HeadlessMachine h;
    h.backend.SetHostTextSize({k.terminal > 0 ? 80 : 0, k.terminal});
    int rows = 0;
    // F2 and Esc save the settings.
    h.backend.Look([&](const VirtualScreen& s) { rows = s.rows; }).Extended(-key::kF2).Key(Esc());
    EXPECT_THROW(shell::RunProgram(h.machine, k.commandLine), platform::NoMoreInput);
    EXPECT_EQ(rows, k.screen);
    EXPECT_TRUE(Holds(db.read("ZUB98DOS.INI"), "ScreenHeight= " + std::to_string(k.screen)))
        << db.read("ZUB98DOS.INI");
  }
}

TEST_F(SampleInTerminal, TheScrollingTextKeeps25RowsAndComesBackToTheTerminalsRows) {
  test::HeadlessMachine h;
  // The first game's third cheat scrolls by; the window shrinks meanwhile.
  Keys(h, {Enter(), Ext(key::kDown), Ext(key::kDown), Enter()});
  int rowsWhileScrolling = 0;
  int rowsAfter = 0;
  std::string problems = "never shown";
  for (int k = 0; k < 5; ++k) h.backend.Wait(0.5);
  h.backend.Resize({80, 30});
  for (int k = 0; k < 5; ++k) h.backend.Wait(0.5);
  // "+" (faster) is taken while the text scrolls, and shows its screen.
  h.backend.Then(
      {.keys = {"+"}, .look = [&](const VirtualScreen& s) { rowsWhileScrolling = s.rows; }});
  h.backend.Look([&](const VirtualScreen& s) {
    rowsAfter = s.rows;
    problems = Check(s, {"cheat list", {}, Frame::Main, "Select the cheat"});
  });
  Run(h, 40);
  EXPECT_EQ(rowsWhileScrolling, 25);
  EXPECT_EQ(rowsAfter, 30);
  EXPECT_TRUE(problems.empty()) << problems;
}

}  // namespace
}  // namespace zub
