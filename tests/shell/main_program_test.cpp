#include "shell/main_program.h"

#include <gtest/gtest.h>

#include "console/box.h"
#include "console/console.h"
#include "console/key_codes.h"
#include "console/screen_cells.h"
#include "state/index_record.h"
#include "support/key_bytes.h"
#include "support/test_support.h"
#include "writer/module_writer.h"

namespace zub {
namespace {

namespace key = console::key;

TEST(ExitScreen, PrintsIn80By25AndDeletesTheWorkFiles) {
  test::TempDir dir;
  test::HeadlessMachine h;
  console::SetTextMode(h.machine, 50);
  state::Cycle c;
  c.WorkDir = dir.path().string() + "/";
  for (const char* name : shell::kWorkFiles) dir.write(name, "x");
  dir.write("index.tmp", "cache");
  shell::ExitScreen(h.machine, c);
  EXPECT_EQ(console::ScreenRows(h.machine), 25);
  EXPECT_EQ(h.Row(1).rfind("Thank you for using ZUB98-DOS v1.1 (", 0), 0u);
  EXPECT_EQ(h.Row(10).rfind("Did you find a bug", 0), 0u);
  for (const char* name : shell::kWorkFiles)
    EXPECT_FALSE(std::filesystem::exists(dir.path() / name));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "index.tmp"));
}

}  // namespace
}  // namespace zub

namespace zub {
namespace {

// A whole run of the program on the headless backend, in a folder holding an
// index module with two games; the settings file and the work files stay in
// temporary folders.
class ProgramRun : public ::testing::Test {
 protected:
  void SetUp() override {
    writer::ModuleWriter w;
    w.AddLines("[IssueE]", {"Test issue"});
    w.AddIndex("index", {writer::MakeEntryRecord({.name = "Beta"}),
                         writer::MakeEntryRecord({.name = "Alpha"})});
    w.WriteTo(db.file("index.zbm"));
  }

  // Runs the program; the two warnings about the missing resource module (texts
  // and font) come first and take a key each.
  int Run(const std::string& commandLine = "") { return shell::RunProgram(h.machine, commandLine); }
  void DismissWarnings() { h.backend.Key(" ").Key(" "); }
  std::string WorkDir() const { return (temp.path() / "~ZUB_DOS.TMP").string(); }

  test::TempDir db, temp;
  test::ScopedCwd cwd{db.path()};
  test::ScopedEnv tempVar{"TEMP", temp.path().string()};
  test::HeadlessMachine h;
};

TEST_F(ProgramRun, StartsOnTheSortedGameListAndLeavesThroughTheExitScreen) {
  DismissWarnings();
  h.backend.Key(test::KeyBytes(key::kEsc));
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(h.Row(1).rfind("Thank you for using ZUB98-DOS", 0), 0u);
  EXPECT_TRUE(std::filesystem::exists(WorkDir() + "/index.tmp"));  // the cache stays
  EXPECT_FALSE(std::filesystem::exists(WorkDir() + "/~zub_res.tmp"));
}

TEST_F(ProgramRun, WithoutTheIndexModuleTheAnswerNoEndsOnAClearedScreen) {
  std::filesystem::remove(db.path() / "index.zbm");
  DismissWarnings();
  h.backend.Key("n");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(h.Text().find_first_not_of('\n'), std::string::npos);
  // No exit screen, but the program's own folder with its scratch files is gone.
  for (const auto& entry : std::filesystem::directory_iterator(WorkDir())) {
    EXPECT_NE(entry.path().filename().string().rfind("~ZUB_", 0), 0u) << entry.path();
  }
}

TEST_F(ProgramRun, ARestartRunsTheStartUpAgainWithTheSavedSettings) {
  // Down to the second game, then the view selection (F7): "New only" saves the
  // view and restarts; the new cycle reads it back from the settings file.
  DismissWarnings();
  h.backend.Extended(-key::kDown)
      .Extended(-key::kF7)
      .Extended(-key::kDown)
      .Key(test::KeyBytes(key::kEnter));
  DismissWarnings();
  h.backend.Key(test::KeyBytes(key::kEsc));
  EXPECT_EQ(Run(), 0);
  EXPECT_NE(db.read("ZUB98DOS.INI").find("ViewTyp= 1"), std::string::npos);
  // The second cycle built its cache for view 1: the trailer (last record) says so.
  std::string cache = temp.read("~ZUB_DOS.TMP/index.tmp");
  ASSERT_GE(cache.size(), 72u);
  EXPECT_EQ(cache[cache.size() - 72 + state::record::kStatus], 1);
}

}  // namespace
}  // namespace zub

namespace zub {
namespace {

// The search in cheat texts (view 4) over a module of three games, Delta's
// cheat holding "warp" in its text.
class CheatTextSearchRun : public ProgramRun {
 protected:
  void SetUp() override {
    writer::ModuleWriter w;
    std::vector<state::IndexRecordBytes> records;
    for (const std::string name : {"Alpha", "Delta", "Echo"}) {
      const std::string member = "t" + name;
      const int32_t list =
          w.AddCheatList({{"index.zbm", member, "", "Tips", "1", "0", "B", "", ""}});
      w.AddText(member, name == "Delta" ? "warp to the end\r\n" : "nothing\r\n");
      records.push_back(
          writer::MakeEntryRecord({.name = name, .cheatListPosition = list, .cheats = 1}));
    }
    w.AddLines("[IssueE]", {"Test issue"});
    w.AddIndex("index", records);
    w.WriteTo(db.file("index.zbm"));
  }
  void StartWithView4() {
    db.write("ZUB98DOS.INI", "[Settings]\r\nViewTyp= 4\r\nViewTypSearch=warp\r\n");
  }
  std::string Settings() { return db.read("ZUB98DOS.INI"); }
  std::string Index() const { return WorkDir() + "/index.txi"; }
  std::string Cache() { return temp.read("~ZUB_DOS.TMP/index.tmp"); }
  // Keys that do nothing wherever they land: eaten by the watch of a build,
  // taken by a warning, or a quick search the list finds nothing for.
  void Fillers(int n) {
    for (int k = 0; k < n; ++k) h.backend.Key("z");
  }
};

TEST_F(CheatTextSearchRun, AStartWithoutTheIndexAsksAndEscGoesBackToAllEntries) {
  StartWithView4();
  DismissWarnings();
  h.backend.Key(test::KeyBytes(key::kEsc));  // the box: all entries
  DismissWarnings();
  h.backend.Key(test::KeyBytes(key::kEsc));  // the list of all entries: leave
  EXPECT_EQ(Run(), 0);
  EXPECT_NE(h.backend.TeletypeText().find("Cheat text index:   Missing"), std::string::npos);
  EXPECT_NE(Settings().find("ViewTyp= 0"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(Index()));
  const std::string cache = Cache();
  EXPECT_NE(cache.find("Alpha"), std::string::npos);  // the next start listed every game
  EXPECT_NE(cache.find("Echo"), std::string::npos);
}

TEST_F(CheatTextSearchRun, AStartWithoutTheIndexAsksAndEnterBuildsItForTheNextStart) {
  StartWithView4();
  DismissWarnings();
  h.backend.Key(test::KeyBytes(key::kEnter));  // the box: build
  Fillers(8);
  h.backend.Key(test::KeyBytes(key::kEsc));
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(std::filesystem::exists(Index()));
  EXPECT_NE(Settings().find("ViewTyp= 4"), std::string::npos);
  const std::string cache = Cache();  // the next start listed the game with the word
  EXPECT_NE(cache.find("Delta"), std::string::npos);
  EXPECT_EQ(cache.find("Alpha"), std::string::npos);
}

TEST_F(CheatTextSearchRun, EscDuringTheBuildKeepsTheViewAsItWasAndSavesIt) {
  // View 1 first, then F7, "Search in cheat texts", "warp", and Esc at once.
  db.write("ZUB98DOS.INI", "[Settings]\r\nViewTyp= 1\r\n");
  DismissWarnings();
  h.backend.Extended(-key::kF7);
  for (int k = 0; k < 3; ++k) h.backend.Extended(-key::kDown);
  h.backend.Key(test::KeyBytes(key::kEnter)).Keys("warp").Key(test::KeyBytes(key::kEnter));
  h.backend.Key(test::KeyBytes(key::kEsc));  // during the build
  DismissWarnings();
  h.backend.Key(test::KeyBytes(key::kEsc));
  EXPECT_EQ(Run(), 0);
  EXPECT_FALSE(std::filesystem::exists(Index()));
  EXPECT_NE(Settings().find("ViewTyp= 1"), std::string::npos);
  EXPECT_EQ(Settings().find("ViewTypSearch=warp"), std::string::npos);
  // The start after it neither searched nor built.
  const std::string text = h.backend.TeletypeText();
  const size_t nextStart = text.rfind("Index file date:");
  ASSERT_NE(nextStart, std::string::npos);
  EXPECT_NE(text.find("Cheat text index:"), std::string::npos);  // the build that was stopped
  EXPECT_EQ(text.find("Cheat text index:", nextStart), std::string::npos);
}

}  // namespace
}  // namespace zub

namespace zub {
namespace {

// The game with the longest name an index record holds (63 characters), and a
// cheat whose title and description are longer than the 80-column list shows.
const std::string kLongName = "Pokemon - Blaue Edition (Germany) (SGB Enhanced) (Part 001/120)";
const std::string kLongTitle = "Infinite lives and every weapon";
const std::string kLongDescription =
    "Enter the code on the title screen, then hold Select while the game starts anew";

// A terminal's width, the cheat list's title column there and how much of the
// description it shows before "... ".
struct WideCase {
  int columns, titleWidth, descriptionShown;
};

// A run on a terminal of the case's width: the screens when the keys ran out.
class WideRun : public ProgramRun, public ::testing::WithParamInterface<WideCase> {
 protected:
  void SetUp() override {
    writer::ModuleWriter w;
    const int32_t list = w.AddCheatList(
        {{"index.zbm", "tips", "", kLongTitle, "1", "0", "E", "", kLongDescription}});
    w.AddText("tips", "~E\r\nPress Start.\r\n");
    w.AddLines("[IssueE]", {"Test issue"});
    w.AddIndex(
        "index",
        {writer::MakeEntryRecord({.name = kLongName, .cheatListPosition = list, .cheats = 1})});
    w.WriteTo(db.file("index.zbm"));
  }
  // With `enters` times Enter typed on the game list.
  void RunUntilTheKeysRunOut(int enters = 0) {
    h.backend.SetHostTextSize({W(), 50});
    DismissWarnings();
    for (int k = 0; k < enters; ++k) h.backend.Key(test::KeyBytes(key::kEnter));
    try {
      Run();
      ADD_FAILURE() << "the program ended";
    } catch (const platform::NoMoreInput&) {
    }
  }
  int W() const { return GetParam().columns; }
  std::string Cells(int row, int column, int count) const {
    return test::Cells(h, row, column, count);
  }
};

TEST_P(WideRun, TheGameListWidensToTheWholeNameBesideThePanel) {
  RunUntilTheKeysRunOut();
  const int rows = console::ScreenRows(h.machine);
  ASSERT_EQ(h.Row(1).size(), static_cast<size_t>(W())) << h.Text();
  EXPECT_EQ(Cells(1, W() / 2 - 7, 14), "ZUB98-DOS v1.1");
  // The list box fills the left pane, columns 1 to W - 38; its row shows as much
  // of the name as fits: 39 characters at 80 columns, all 63 from 104 on.
  EXPECT_EQ(Cells(2, 1, 1) + Cells(2, W() - 38, 1), "┌┐");
  EXPECT_EQ(Cells(rows - 2, 1, 1) + Cells(rows - 2, W() - 38, 1), "└┘");
  const std::string shown = kLongName.substr(0, static_cast<size_t>(std::min(W() - 41, 63)));
  EXPECT_EQ(Cells(3, 2, W() - 40), console::PadOrCut(" " + shown, W() - 40));
  // The panel keeps its 38 columns at the right edge, logo and status lines whole.
  EXPECT_EQ(Cells(3, W() - 37, 2) + Cells(3, W() - 35, 1) + Cells(3, W() - 1, 2), "  █  ");
  EXPECT_EQ(Cells(27, W() - 37, 38), console::PadOrCut(" System:   PC", 38));
  EXPECT_NE(test::Trimmed(h, rows - 1), "");  // the information line
  EXPECT_EQ(h.Row(rows).size(), static_cast<size_t>(W()));
}

TEST_P(WideRun, TheCheatListWidensItsTitleAndDescriptionColumns) {
  RunUntilTheKeysRunOut(1);
  const int t = GetParam().titleWidth, shown = GetParam().descriptionShown;
  // The box spans the screen with the name whole in its top line.
  EXPECT_EQ(Cells(8, 1, 1) + Cells(8, W(), 1), "┌┐") << h.Text();
  EXPECT_NE(h.Row(8).find("┤ " + kLongName + " ├"), std::string::npos);
  // Title, description cut before "... " and the module's column of 14, the
  // bottom line's joints below the separators.
  EXPECT_EQ(Cells(9, 3, t + 2), console::PadOrCut(kLongTitle, t) + "│ ");
  EXPECT_EQ(Cells(9, 5 + t, shown + 4),
            kLongDescription.substr(0, static_cast<size_t>(shown)) + "... ");
  EXPECT_EQ(Cells(9, W() - 15, 11), "│ index.zbm");
  EXPECT_EQ(Cells(10, 3 + t, 1) + Cells(10, W() - 15, 1), "┴┴");
}

TEST_P(WideRun, TheViewerKeepsItsEightyColumnsWithNothingBesideThem) {
  RunUntilTheKeysRunOut(2);
  const int rows = console::ScreenRows(h.machine);
  EXPECT_NE(h.Row(1).find("MVIEW"), std::string::npos) << h.Text();
  EXPECT_NE(h.Row(rows).find("ESC Exit viewer"), std::string::npos);
  for (int row = 1; row <= rows; ++row) {
    EXPECT_EQ(Cells(row, 81, W() - 80), std::string(static_cast<size_t>(W() - 80), ' ')) << row;
    auto background = [&](int column) {
      return console::CellAttribute(h.machine, row, column) >> 4;
    };
    EXPECT_EQ(background(W()), background(80)) << row;
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, WideRun,
                         ::testing::Values(WideCase{80, 15, 41}, WideCase{100, 25, 51},
                                           WideCase{104, 27, 53}, WideCase{132, 40, 68}),
                         [](const auto& width) { return std::to_string(width.param.columns); });

}  // namespace
}  // namespace zub
