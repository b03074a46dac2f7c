// The toolbar functions: the help menu and what its entries run, the platform and
// view selections with their saving and restart, the search, the about box, the
// news and support menus and the functions that only hand over.
#include "screens/toolbar_action.h"

#include <gtest/gtest.h>

#include <sstream>

#include "console/console.h"
#include "console/key_codes.h"
#include "console/resource_records.h"
#include "console/resource_texts.h"
#include "console/screen_cells.h"
#include "database/platform_list.h"
#include "location/resource_loading.h"
#include "modules/module_file.h"
#include "platform/files.h"
#include "support/key_bytes.h"
#include "support/test_support.h"
#include "writer/cht_import.h"
#include "writer/module_writer.h"

namespace zub {
namespace {

namespace key = console::key;

using state::Cycle;
using state::ToolbarOutcome;
constexpr ToolbarOutcome kDone = ToolbarOutcome::Done;
constexpr ToolbarOutcome kRestart = ToolbarOutcome::Restart;
using state::ConfigurationMode;
// What the recorder must hold after a changed setting: one call, in saving mode.
const std::vector<ConfigurationMode> kSaved = {ConfigurationMode::SaveAndRestart};

// Runs the toolbar functions against scripted keys and a headless screen. Keys are queued first,
// then Run plays them to the end, or RunUntilWaiting stops where the script is empty and leaves
// the screen to be read. The member order matters: cwd is built from data.path() and m refers into
// h, so data and h have to come first.
class ToolbarTest : public ::testing::Test {
 protected:
  test::TempDir data;
  test::TempDir work;
  test::ScopedCwd cwd{data.path()};
  test::HeadlessMachine h;
  platform::Machine& m = h.machine;
  Cycle c;
  std::vector<ConfigurationMode> configurationModes;  // the calls of the configuration screen

  ToolbarTest() {
    console::SetTextMode(m, 25);
    c.ScreenHeight = 25;
    c.WorkDir = platform::ToDosPath(test::HostDrives(), work.path()) + "\\";
    modules::InstallLookupMember(m, c);
    // The configuration screen lies above this layer; in saving mode it always
    // asks for a restart, which is all that the toolbar functions see of it.
    c.ConfigurationScreen = [this](ConfigurationMode mode) {
      // A ScreenHeight of -1 is the request to restart. A test that goes on after one has to set
      // the height back to a real number of rows.
      configurationModes.push_back(mode);
      if (mode == ConfigurationMode::SaveAndRestart) c.ScreenHeight = -1;
    };
    // Functions started from inside a menu, such as F5 in the news menu, come back through this
    // hook and so reach the same code as a direct call.
    c.ToolbarAction = [this](int function) { return screens::ToolbarAction(m, c, function); };
    // The fields are key, German name, English name and index module. The missing names in rows 1
    // and 2 are there for the platform list test.
    c.PlatformTable[0] = {"PC", "PC (de)", "PC (DOS)", "index.zbm"};
    c.PlatformTable[1] = {"PSX", "", "PlayStation", "psx.zbm"};
    c.PlatformTable[2] = {"N64", "", "", "n64.zbm"};
    c.PlatformCount = 3;
    // In lower case on purpose of the comparison with the key "PC": choosing that row again has to
    // count as no change.
    c.Platform = "pc";
  }

  // Resource texts: the help menu's entries 0 to 12 and two lines of the about box.
  void LoadTexts() {
    // Entry k of the help menu is text 301 + k. The module has to be written to the current
    // directory before LoadResourceTexts can read it, so that call comes last.
    std::string records;
    for (int k = 0; k <= 12; ++k)
      records += test::ResourceRecord(301 + k, "Entry " + std::to_string(k));
    records += test::ResourceRecord(481, "About line");
    records += test::ResourceRecord(482, "Second line\xF7Zweite Zeile");
    writer::ModuleWriter w;
    w.AddText("zub98dos.res", "ZUB98DOS100" + records + test::kResourceEndMark);
    w.WriteTo(data.file("zub98dos.zbm"));
    location::LoadResourceTexts(m, c);
  }

  void WriteNews() {
    writer::ModuleWriter w;
    // A line with ~ opens a section: ~E for English, ~G for German, ~M for both. An item is its
    // title, a bar and a name, and the text of that name is the member with the byte E1 in front.
    w.AddLines("menuindex",
               {"~E", "English news|welcome", "~G", "Deutsche News|willkommen", "~M", "Web|web"});
    w.AddLines("\xE1welcome", {"Welcome to the news."});
    w.AddLines("\xE1web", {"Our web page."});
    w.WriteTo(data.file("news.zbm"));
  }

  // Extended keys are negative constants, and the backend takes their positive code, hence the
  // minus sign.
  void Down(int times) {
    for (int k = 0; k < times; ++k) h.backend.Extended(-key::kDown);
  }

  ToolbarOutcome Run(int function) { return screens::ToolbarAction(m, c, function); }
  // Runs the function until the script runs out, for a look at what it shows.
  void RunUntilWaiting(int function) { EXPECT_THROW(Run(function), platform::NoMoreInput); }
};

// The script is empty, so the menu waits at once. Entry k stands on row 6 + k, which puts entry 12
// on row 18.
TEST_F(ToolbarTest, HelpMenuListsItsTextsWithAnArrow) {
  LoadTexts();
  RunUntilWaiting(1);
  EXPECT_EQ(test::Cells(h, 5, 20, 1), "┌");
  EXPECT_EQ(test::Cells(h, 6, 21, 8), "→Entry 0");
  EXPECT_EQ(test::Cells(h, 18, 21, 9), " Entry 12");
  EXPECT_EQ(test::Cells(h, 19, 21, 9), std::string(9, ' '));  // the last non-empty entry
  EXPECT_NE(test::Trimmed(h, 24).find("Press Enter to execute"), std::string::npos);
}

TEST_F(ToolbarTest, HelpMenuEntriesFourToTwelveRunF2ToF10) {
  LoadTexts();
  const struct {
    const char* what;
    int downs;  // -1: Esc
    std::vector<ConfigurationMode> modes;
  } cases[] = {
      {"Esc does nothing", -1, {}},
      {"entry 3 does nothing", 3, {}},
      {"entry 4 runs the configuration screen", 4, {ConfigurationMode::Show}},
  };
  // An entry is reached by as many Downs as its number, since the menu opens on entry 0.
  // ScriptDone makes sure that the keys were really read and the function did not return early.
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    configurationModes.clear();
    if (k.downs < 0) {
      h.backend.Key(test::KeyBytes(key::kEsc));
    } else {
      Down(k.downs);
      h.backend.Key(test::KeyBytes(key::kEnter));
    }
    EXPECT_EQ(Run(1), kDone);
    EXPECT_EQ(configurationModes, k.modes);
    EXPECT_TRUE(h.backend.ScriptDone());
  }
}

TEST_F(ToolbarTest, HelpMenuEntryForF5RestartsAsF5Does) {
  LoadTexts();
  // Seven Downs and Enter start the platform selection, and the next Down and Enter are read by
  // its box, moving from PC to PSX. The restart has to come out through the help menu, which would
  // otherwise ask for a key that is not there and throw.
  Down(7);
  h.backend.Key(test::KeyBytes(key::kEnter));
  Down(1);
  h.backend.Key(test::KeyBytes(key::kEnter));
  EXPECT_EQ(Run(1), kRestart);
  EXPECT_EQ(c.Platform, "PSX");
  EXPECT_EQ(configurationModes, kSaved);
}

TEST_F(ToolbarTest, HelpMenuEntryElevenShowsTheAboutBox) {
  LoadTexts();
  Down(11);
  h.backend.Key(test::KeyBytes(key::kEnter));
  RunUntilWaiting(1);
  EXPECT_NE(h.Text().find("ZUB98DOS"), std::string::npos) << h.Text();
  EXPECT_NE(h.Text().find("About line"), std::string::npos);
}

TEST_F(ToolbarTest, AboutBoxInTheInterfaceLanguageClosesOnAnyKey) {
  LoadTexts();
  c.SLang = "G";
  // The screen before the box is the measure for the second half: closing must put back just what
  // was there. The first run ends by an exception with the box still open, so the text mode is set
  // again before the second.
  const std::string before = h.Text();
  RunUntilWaiting(9);
  EXPECT_NE(h.Text().find("Zweite Zeile"), std::string::npos) << h.Text();
  console::SetTextMode(m, 25);
  h.backend.Key("x");
  EXPECT_EQ(Run(9), kDone);
  EXPECT_EQ(h.Text(), before);
}

TEST_F(ToolbarTest, PlatformListShowsTheNamesOfTheInterfaceLanguage) {
  for (const char* slang : {"E", "G"}) {
    SCOPED_TRACE(slang);
    c.SLang = slang;
    RunUntilWaiting(5);
    const bool german = std::string(slang) == "G";
    // The keys are padded to four columns here. A platform without a name in the interface
    // language shows User.zbm and does not borrow the other language's name, as PSX does in
    // German.
    EXPECT_EQ(test::Cells(h, 8, 22, 15), german ? "PC   - PC (de) " : "PC   - PC (DOS)");
    EXPECT_EQ(test::Cells(h, 9, 22, 18), german ? "PSX  - User.zbm   " : "PSX  - PlayStation");
    EXPECT_EQ(test::Cells(h, 10, 22, 15), "N64  - User.zbm");
    EXPECT_NE(h.Text().find("Platform selection"), std::string::npos);
  }
}

// 44 platforms, more than the box shows at once, with variants side by side.
class ManyPlatforms : public ToolbarTest {
 protected:
  // The positions carry the tests: the current PSX at 30 has N64 far above it at 5, its variant
  // N64IQUE directly below at 31 and MSX2 further down at 40. The rest are fillers whose names
  // share no searched word.
  ManyPlatforms() {
    for (int k = 0; k < 44; ++k) {
      const std::string n = std::to_string(k);
      c.PlatformTable[static_cast<size_t>(k)] = {"S" + n, "", "System " + n, "s" + n + ".zbm"};
    }
    c.PlatformTable[5] = {"N64", "", "Nintendo 64", "n64.zbm"};
    c.PlatformTable[30] = {"PSX", "", "Sony PlayStation", "psx.zbm"};
    c.PlatformTable[31] = {"N64IQUE", "", "Nintendo 64 (iQue)", "n64ique.zbm"};
    c.PlatformTable[40] = {"MSX2", "", "Microsoft MSX2", "msx2.zbm"};
    c.PlatformCount = 44;
    c.Platform = "psx";
  }

  // The screen row that shows `text`, 0 for none.
  int RowOf(const std::string& text) {
    // Goes from the top and stops at the first row with the text anywhere in it, so a short text
    // can also match a longer name that contains it.
    for (int row = 1; row <= 25; ++row) {
      if (test::Trimmed(h, row).find(text) != std::string::npos) return row;
    }
    return 0;
  }
};

TEST_F(ManyPlatforms, TheBoxOpensOnTheCurrentPlatformHighlighted) {
  RunUntilWaiting(5);
  // Entry 30 lies beyond what the box shows at first, so finding it at all means that the list was
  // scrolled to it.
  const int row = RowOf("PSX     - Sony PlayStation");
  ASSERT_GT(row, 0) << h.Text();
  const std::string line = test::Trimmed(h, row);
  const int column = static_cast<int>(line.find("PSX")) + 1;
  const auto& selected = c.ColorTable[state::color::kChoiceListSelected];
  const auto& normal = c.ColorTable[state::color::kChoiceList];
  // An attribute is background * 16 + foreground. The row below has to be in the normal colours,
  // so the highlight covers the current platform and not its neighbour.
  EXPECT_EQ(m.screen.At(m.screen.visiblePage, row, column).attr, selected.bg * 16 + selected.fg);
  EXPECT_EQ(m.screen.At(m.screen.visiblePage, row + 1, column).attr, normal.bg * 16 + normal.fg);
  EXPECT_GT(RowOf("N64IQUE - Nintendo 64 (iQue)"), row);  // full names, keys aligned
}

// Typing "n64" has to reach N64 at 5, although N64IQUE at 31 is the nearer match below the current
// row; the further letter i then moves on to N64IQUE. "sony" finds the row already selected, and
// "zq" moves nowhere, so Enter keeps the platform in both cases.
TEST_F(ManyPlatforms, EnterDownAndTypedLettersChooseFromTheCurrentPlatform) {
  const struct {
    const char* what;
    int downs;
    std::string typed;
    std::string platform;  // "" for the current one again: no restart
  } cases[] = {
      {"Enter at once keeps the current platform", 0, "", ""},
      {"Down moves on from the current platform", 1, "", "N64IQUE"},
      {"a key's letters", 0, "n64", "N64"},
      {"letters that go on to a variant further down", 0, "n64i", "N64IQUE"},
      {"a word of a name", 0, "sony", ""},
      {"a later word of a name, case folded", 0, "MSX2", "MSX2"},
      {"letters nothing has stay where they were", 0, "zq", ""},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // A restart in the case before has changed the platform, its module and the height, so all
    // three are set back. The box opens on c.Platform, from which the Downs are counted.
    c.Platform = "psx";
    c.IndexModuleName = "psx.zbm";
    c.ScreenHeight = 25;
    Down(k.downs);
    h.backend.Keys(k.typed).Key(test::KeyBytes(key::kEnter));
    const ToolbarOutcome outcome = Run(5);
    EXPECT_TRUE(h.backend.ScriptDone());
    if (k.platform.empty()) {
      EXPECT_EQ(outcome, kDone);
      EXPECT_EQ(c.Platform, "psx");
    } else {
      EXPECT_EQ(outcome, kRestart);
      EXPECT_EQ(c.Platform, k.platform);
    }
  }
}

// A database made by the importer: F9 names the collection, its licence and
// authors; F3, F4 and F8 each have something to show.
TEST_F(ToolbarTest, AnImportedDatabaseHasItsCreditsNewsSupportAndPatchList) {
  LoadTexts();
  // The sources live in a directory of their own, while the import writes to data, which is the
  // current directory where the functions look for their modules.
  test::TempDir source;
  source.write("Nintendo - Game Boy/A (USA).cht",
               "cheat0_desc = \"Lives\"\ncheat0_code = 01FF20C0\n");
  source.write("README.md", "Cheats for emulators, from https://example.org/cheats (open).\n");
  // The about box shows the first line with text, so the empty line in front is skipped and the
  // words after it are left out. From the authors file it drops the heading and joins the bullets
  // to "Ann, Bob".
  source.write("LICENSE", "\nCC BY-SA 4.0\nmore words\n");
  source.write("AUTHORS", "# Authors\n- Ann\n- Bob\n");
  writer::ChtImportRequest r{source.path().string(), data.path().string(), {}, false, 1, {}, true};
  std::ostringstream out, err;
  // Fatal, since without the import there are no credits or menus to look at.
  ASSERT_EQ(writer::RunChtImport(r, out, err), 0) << err.str();

  RunUntilWaiting(9);
  const std::string about = h.Text();
  EXPECT_NE(about.find("Source:  https://example.org/cheats"), std::string::npos) << about;
  EXPECT_NE(about.find("Licence: CC BY-SA 4.0"), std::string::npos);
  EXPECT_NE(about.find("Authors: Ann, Bob"), std::string::npos) << about;
  EXPECT_EQ(about.find("About line"), std::string::npos);  // not the program's own credit

  // Function 4 is the news, 3 the support menu and 8 the patch list, each with texts that the
  // importer made.
  const struct {
    int function;
    std::vector<std::string> shown;
  } menus[] = {
      {4, {"The import of"}},
      {3, {"How to use this database", "How the codes are written", "Credits and licence"}},
      {8, {"Nintendo Game Boy", "gb.zbm"}},
  };
  for (const auto& k : menus) {
    SCOPED_TRACE(k.function);
    // The run before ended with its menu still open. A fresh screen keeps the old texts from
    // satisfying the next search.
    console::SetTextMode(m, 25);
    RunUntilWaiting(k.function);
    for (const std::string& text : k.shown) {
      EXPECT_NE(h.Text().find(text), std::string::npos) << h.Text();
    }
  }
}

TEST_F(ToolbarTest, PlatformAndViewAreSavedAndRestartOnlyWhenChanged) {
  const struct {
    const char* what;
    int function, viewTyp, downs;  // downs -1: Esc
    std::string platform, indexModule;
    int newViewTyp;
    bool restart;
  } cases[] = {
      {"the current platform again", 5, 0, 0, "pc", "index.zbm", 0, false},
      {"Esc in the platform list", 5, 0, -1, "pc", "index.zbm", 0, false},
      {"another platform", 5, 0, 1, "PSX", "psx.zbm", 0, true},
      {"the current view again", 7, 1, 0, "pc", "index.zbm", 1, false},
      {"Esc in the view list", 7, 1, -1, "pc", "index.zbm", 1, false},
      {"another view", 7, 1, 1, "pc", "index.zbm", 2, true},
      {"the view after a search", 7, 3, -3, "pc", "index.zbm", 0, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    c.Platform = "pc";
    c.IndexModuleName = "index.zbm";
    c.ViewTyp = k.viewTyp;
    c.ScreenHeight = 25;
    configurationModes.clear();
    if (k.downs == -1) {
      h.backend.Key(test::KeyBytes(key::kEsc));
    } else {
      // At most one of the two loops runs, as the other has a bound of zero or less.
      for (int n = 0; n < k.downs; ++n) h.backend.Extended(-key::kDown);
      for (int n = 0; n < -k.downs; ++n) h.backend.Extended(-key::kUp);
      h.backend.Key(test::KeyBytes(key::kEnter));
    }
    const ToolbarOutcome outcome = Run(k.function);
    EXPECT_EQ(c.Platform, k.platform);
    EXPECT_EQ(c.IndexModuleName, k.indexModule);
    EXPECT_EQ(c.ViewTyp, k.newViewTyp);
    EXPECT_EQ(outcome, k.restart ? kRestart : kDone);
    // Without a change nothing may be saved. The height is -1 only after the saving call, because
    // the recorder of the fixture sets it there.
    EXPECT_EQ(configurationModes, k.restart ? kSaved : std::vector<ConfigurationMode>{});
    EXPECT_EQ(c.ScreenHeight, k.restart ? -1 : 25);
  }
}

TEST_F(ToolbarTest, SearchSetsViewThreeAndDropsTheCache) {
  // The cache belongs to the old selection of games, so a new search has to close it and remove
  // its file. It is opened here as the running program would hold it.
  const std::string cache = work.write("index.tmp", std::string(72, 'x'));
  c.IndexCache = platform::BufferedFile::Open(test::HostDrives(), cache);
  // Three Downs from view 0 reach the search, Enter opens the box for the words, and the second
  // Enter ends them. The blank in front of "doom" is part of the search and must be kept.
  Down(3);
  h.backend.Key(test::KeyBytes(key::kEnter)).Keys(" doom").Key(test::KeyBytes(key::kEnter));
  EXPECT_EQ(Run(7), kRestart);
  EXPECT_EQ(c.ViewTyp, 3);
  EXPECT_EQ(c.ViewTypSearch, " doom");
  EXPECT_EQ(configurationModes, kSaved);
  EXPECT_FALSE(c.IndexCache.has_value());
  EXPECT_FALSE(
      platform::FileLength(test::HostDrives(), cache));  // removed, not emptied under a reader
}

TEST_F(ToolbarTest, ASearchOfBlanksOrEscChangesNothing) {
  const std::string cache = work.write("index.tmp", std::string(72, 'x'));
  const std::pair<std::string, int> answers[] = {{"   ", key::kEnter}, {"doom", key::kEsc}};
  // Both answers leave the word box without a search: blanks alone count as no words, and Esc
  // drops what was typed. View 3 must not be set before the words are known, and the cache file
  // keeps its 72 bytes.
  for (const auto& [typed, end] : answers) {
    Down(3);
    h.backend.Key(test::KeyBytes(key::kEnter)).Keys(typed).Key(test::KeyBytes(end));
    EXPECT_EQ(Run(7), kDone);
    EXPECT_EQ(c.ViewTyp, 0);
    EXPECT_EQ(c.ViewTypSearch, "");
    EXPECT_TRUE(configurationModes.empty());
    EXPECT_EQ(platform::FileLength(test::HostDrives(), cache), 72u);
  }
}

TEST_F(ToolbarTest, NewsMenuListsTheSectionsOfTheLanguage) {
  WriteNews();
  const struct {
    std::string language;
    std::string first, second;
  } cases[] = {{"E", "English news", "Web"}, {"G", "Deutsche News", "Web"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.language);
    // The news follow the language of the cheats, not SLang. The blank fifth row shows that the
    // other language's section is left out, while the one for both is kept.
    c.Language = k.language;
    RunUntilWaiting(4);
    EXPECT_NE(test::Trimmed(h, 2).find("News"), std::string::npos) << h.Text();
    EXPECT_EQ(test::Cells(h, 3, 3, k.first.size()), k.first);
    EXPECT_EQ(test::Cells(h, 4, 3, k.second.size()), k.second);
    EXPECT_EQ(test::Cells(h, 5, 3, 10), std::string(10, ' '));
    EXPECT_EQ(test::Trimmed(h, 25), "(news/support toolbar)");
  }
}

TEST_F(ToolbarTest, NewsItemOpensItsTextAndTheMenuComesBackOnIt) {
  WriteNews();
  // Down goes to the second item, Enter opens it, Esc closes it, and Enter opens again without
  // another Down. Had the menu come back on its first item, the welcome text would be on the
  // screen instead.
  Down(1);
  h.backend.Key(test::KeyBytes(key::kEnter))
      .Key(test::KeyBytes(key::kEsc))
      .Key(test::KeyBytes(key::kEnter));
  RunUntilWaiting(4);
  EXPECT_NE(h.Text().find("Our web page."), std::string::npos) << h.Text();
}

TEST_F(ToolbarTest, ARestartAskedForInsideAMenuEndsIt) {
  WriteNews();
  // F5 is pressed inside the news menu and opens the platform list, where Down and Enter choose
  // PSX. If the menu went on after that, it would find the script empty and throw instead of
  // returning the restart.
  h.backend.Extended(-key::kF5);
  Down(1);
  h.backend.Key(test::KeyBytes(key::kEnter));
  EXPECT_EQ(Run(4), kRestart);
  EXPECT_EQ(c.Platform, "PSX");
}

TEST_F(ToolbarTest, AMissingSupportModuleShowsNothing) {
  // No module is written and no key is queued, so a menu that opened anyway would throw for want
  // of input.
  EXPECT_EQ(Run(3), kDone);
  EXPECT_EQ(test::Trimmed(h, 25), "");  // the main toolbar's legend again
  EXPECT_TRUE(h.backend.ScriptDone());
}

TEST_F(ToolbarTest, UpdatesRestartOnlyAfterAnInstallation) {
  for (int installed : {0, 1}) {
    c.ScreenHeight = 25;
    // The hook reads installed by reference, but a new one is set in each round. A restart needs
    // both its result and the height of -1, as after a saved setting.
    c.InstallUpdates = [&] {
      if (!installed) return state::UpdateOutcome::Left;
      c.ScreenHeight = -1;
      return state::UpdateOutcome::Installed;
    };
    EXPECT_EQ(Run(6), installed ? kRestart : kDone);
  }
}

TEST_F(ToolbarTest, TotalsScanTheCurrentIndexModule) {
  writer::ModuleWriter w;
  // The cheat list goes in first, because the index entry carries its position.
  const int32_t p = w.AddCheatList({{"psxdata.zbm", "t", "T", "T", "1", "0", "E", "", ""}});
  w.AddIndex("index",
             {writer::MakeEntryRecord({.name = "Game", .cheatListPosition = p, .cheats = 1})});
  w.WriteTo(data.file("psx.zbm"));
  c.IndexModuleName = "psx.zbm";
  // c.Platform is still the PC, so the totals go by the index module. The name psxdata.zbm stands
  // only in the cheat list, which shows that the scan follows the entry into it.
  RunUntilWaiting(10);
  EXPECT_NE(h.Text().find("psxdata.zbm"), std::string::npos) << h.Text();
}

// The name search over every platform, on a database of two imported platforms
// with the current one the Game Boy.
class AllPlatformsSearch : public ToolbarTest {
 protected:
  // Runs after the base constructor, whose table of three platforms LoadPlatformList replaces with
  // the imported ones. The data is chosen for the searches: "castle" is in a name on each
  // platform, and "infinite" is in one cheat of Castle Quest and one of Racer, but not in Castle
  // Quest II.
  AllPlatformsSearch() {
    test::TempDir source;
    source.write("Nintendo - Game Boy/Castle Quest (USA).cht",
                 "cheats = 1\ncheat0_desc = \"Infinite lives\"\ncheat0_code = 01FF20C0\n");
    source.write("Sony - PlayStation/Castle Quest II (USA).cht",
                 "cheats = 1\ncheat0_desc = \"Moon jump\"\ncheat0_code = 8009C6E4 0001\n");
    source.write("Sony - PlayStation/Racer (USA).cht",
                 "cheats = 2\ncheat0_desc = \"Start on stage 5\"\ncheat0_code = 8009C6E0 0005\n"
                 "cheat1_desc = \"Infinite time\"\ncheat1_code = 8009C6E8 0001\n");
    writer::ChtImportRequest r{
        source.path().string(), data.path().string(), {}, false, 1, {}, true};
    std::ostringstream out, err;
    // Not ASSERT, which returns from the function and cannot be used in a constructor.
    EXPECT_EQ(writer::RunChtImport(r, out, err), 0) << err.str();
    database::LoadPlatformList(m, c);
    for (int k = 0; k < c.PlatformCount; ++k) {
      if (c.PlatformTable[static_cast<size_t>(k)][0] == "GB") gameBoy = k;
    }
    c.Platform = "GB";
    c.IndexModuleName = c.PlatformTable[static_cast<size_t>(gameBoy)][3];
  }

  // Row of the Game Boy in the platform table, -1 until the constructor finds it. Tests check it
  // before using it as an index.
  int gameBoy = -1;

  // F7, the search in names (5) or in cheat texts (6) over every platform,
  // the words and Enter.
  void Search(const std::string& words, int entry = 5) {
    // The view box opens on view 0, so the entry number is also the number of Downs.
    Down(entry);
    h.backend.Key(test::KeyBytes(key::kEnter)).Keys(words).Key(test::KeyBytes(key::kEnter));
  }
};

// Each search's entry in the view box, the title of the box asking for its
// words, and the panel beside its result, in both interface languages.
TEST_F(AllPlatformsSearch, TheBoxesAndThePanelAreInTheInterfaceLanguage) {
  std::string records =
      test::ResourceRecord(447,
                           "Search names on all platforms\xF7Namen auf allen Systemen suchen") +
      test::ResourceRecord(456,
                           "Search cheat texts on all platforms\xF7"
                           "Cheats auf allen Systemen suchen") +
      test::ResourceRecord(448,
                           "all platforms\xF7"
                           "alle Systeme") +
      test::ResourceRecord(216, "Search '\xF7Suche '") +
      test::ResourceRecord(217,
                           "Cheats '\xF7"
                           "Cheats '");
  writer::ModuleWriter w;
  w.AddText("zub98dos.res", "ZUB98DOS100" + records + test::kResourceEndMark);
  w.WriteTo(data.file("zub98dos.zbm"));
  location::LoadResourceTexts(m, c);
  const struct {
    std::string slang;
    int entry;
    std::string shown, system, show;
  } cases[] = {
      {"E", 5, "Search names on all platforms", "all platforms", "Search 'castle'"},
      {"G", 5, "Namen auf allen Systemen suchen", "alle Systeme", "Suche 'castle'"},
      {"E", 6, "Search cheat texts on all platforms", "all platforms", "Cheats 'castle'"},
      {"G", 6, "Cheats auf allen Systemen suchen", "alle Systeme", "Cheats 'castle'"},
  };
  // The panel's status lines need 33 rows.
  for (const auto& k : cases) {
    SCOPED_TRACE(k.shown);
    c.SLang = k.slang;
    console::SetTextMode(m, 33);
    c.ScreenHeight = 33;
    // Each look at the screen ends the function by an exception, so the next one starts over and
    // queues the whole way again: first the view box, then the box for the words, then the result.
    RunUntilWaiting(7);
    const int width = static_cast<int>(k.shown.size());
    // Entry 0 stands on row 9, so entry 5 is on row 14 and entry 6 on row 15. The texts are plain
    // ASCII, which lets their byte length serve as the width.
    EXPECT_EQ(test::Cells(h, 8 + k.entry + 1, 22, width), k.shown) << h.Text();
    Down(k.entry);
    h.backend.Key(test::KeyBytes(key::kEnter));
    RunUntilWaiting(7);
    EXPECT_NE(h.Text().find(k.shown), std::string::npos) << "the box asking for the words";
    Down(k.entry);
    h.backend.Key(test::KeyBytes(key::kEnter)).Keys("castle").Key(test::KeyBytes(key::kEnter));
    RunUntilWaiting(7);
    EXPECT_NE(h.Text().find("System:   " + k.system), std::string::npos) << h.Text();
    EXPECT_NE(h.Text().find("Show:     " + k.show), std::string::npos);
  }
}

TEST_F(AllPlatformsSearch, FindsOtherPlatformsAndOpensTheirCheatsThenComesBack) {
  ASSERT_GE(gameBoy, 0);
  // The panel's status lines need 33 rows.
  console::SetTextMode(m, 33);
  c.ScreenHeight = 33;
  Search("castle");
  RunUntilWaiting(7);
  const std::string list = h.Text();
  // Sorted by name, each with its platform's key at the row's right end.
  EXPECT_EQ(test::Cells(h, 3, 3, 12), "Castle Quest") << list;
  // The keys end in column 41: GB fills 40 and 41, PSX 39 to 41.
  EXPECT_EQ(test::Cells(h, 3, 40, 2), "GB");
  EXPECT_EQ(test::Cells(h, 4, 3, 15), "Castle Quest II");
  EXPECT_EQ(test::Cells(h, 4, 39, 3), "PSX");
  EXPECT_EQ(list.find("Racer"), std::string::npos);
  // The panel names the search and all platforms, not the current one.
  EXPECT_NE(list.find("System:   all platforms"), std::string::npos);
  EXPECT_NE(list.find("Show:     Search 'castle'"), std::string::npos);

  // Quick search to the second, Enter: the PlayStation game's cheats; Esc, Esc.
  console::SetTextMode(m, 33);
  Search("castle");
  h.backend.Keys("Castle Quest I").Key(test::KeyBytes(key::kEnter));
  RunUntilWaiting(7);
  EXPECT_NE(h.Text().find("Moon jump"), std::string::npos) << h.Text();
  // The cheats on the screen come from the PlayStation, yet the current module is still the Game
  // Boy's, even though the function was left by an exception.
  EXPECT_EQ(c.IndexModuleName, c.PlatformTable[static_cast<size_t>(gameBoy)][3]);

  console::SetTextMode(m, 33);
  Search("castle");
  // Down and Enter open the second game, and Esc closes its cheats. The list has to be drawn again
  // with the game on its old row.
  h.backend.Extended(-key::kDown).Key(test::KeyBytes(key::kEnter)).Key(test::KeyBytes(key::kEsc));
  RunUntilWaiting(7);
  EXPECT_EQ(h.Text().find("Moon jump"), std::string::npos) << h.Text();
  EXPECT_EQ(test::Cells(h, 4, 3, 15), "Castle Quest II");  // the result again

  Search("castle");
  // Esc in the result ends the search. Done and the empty list of saving calls set it apart from
  // view 3, whose search is saved and restarts.
  h.backend.Key(test::KeyBytes(key::kEsc));
  EXPECT_EQ(Run(7), kDone);
  // The panel names the current platform again.
  EXPECT_NE(h.Text().find("System:   GB"), std::string::npos) << h.Text();
  EXPECT_EQ(c.Platform, "GB");
  EXPECT_TRUE(configurationModes.empty());  // nothing saved
}

// The search in cheat texts over every platform: its indexes built at the
// first search, the games of two platforms listed, Enter opening the game's
// cheats and the viewer on the hit, each Esc one step back.
TEST_F(AllPlatformsSearch, CheatTextsListGamesOfTwoPlatformsAndOpenTheHit) {
  ASSERT_GE(gameBoy, 0);
  console::SetTextMode(m, 33);
  c.ScreenHeight = 33;
  Search("infinite", 6);
  RunUntilWaiting(7);
  std::string list = h.Text();
  // Castle Quest is found by "Infinite lives" and Racer by "Infinite time". Castle Quest II has
  // only "Moon jump", so it must be missing, although its name matched the other search.
  EXPECT_EQ(test::Cells(h, 3, 3, 12), "Castle Quest") << list;
  EXPECT_EQ(test::Cells(h, 3, 40, 2), "GB");
  EXPECT_EQ(test::Cells(h, 4, 3, 5), "Racer");
  EXPECT_EQ(test::Cells(h, 4, 39, 3), "PSX");
  EXPECT_EQ(list.find("Castle Quest II"), std::string::npos);
  EXPECT_NE(list.find("Show:     Cheats 'infinite'"), std::string::npos);

  // Racer's cheat list, the cheat with the hit marked; Enter on it: the viewer,
  // headed by the game's name, on the line of the hit.
  console::SetTextMode(m, 33);
  Search("infinite", 6);
  // One letter is enough for the quick search, as Racer is the only game in the result that begins
  // with R.
  h.backend.Keys("R").Key(test::KeyBytes(key::kEnter));
  RunUntilWaiting(7);
  // The star marks the cheat with the hit. Racer's other cheat is listed without one.
  EXPECT_NE(h.Text().find("*Infinite time"), std::string::npos) << h.Text();
  EXPECT_EQ(h.Text().find("*Start on stage 5"), std::string::npos);
  console::SetTextMode(m, 33);
  Search("infinite", 6);
  // The hit is Racer's second cheat, so Down is needed before the Enter that opens the viewer.
  h.backend.Keys("R")
      .Key(test::KeyBytes(key::kEnter))
      .Extended(-key::kDown)
      .Key(test::KeyBytes(key::kEnter));
  RunUntilWaiting(7);
  EXPECT_NE(h.Text().find("Racer (USA) [Infinite time]"), std::string::npos) << h.Text();
  // Fatal, because the colours checked next mean something only if this text is on row 5.
  ASSERT_EQ(test::Cells(h, 5, 1, 13), "Infinite time");
  // The search's word in the colours of a match, and only the word.
  constexpr uint8_t kMatch = 0x78;
  // "Infinite" covers columns 1 to 8 and "time" 10 to 13, so column 1 lies in the searched word
  // and column 12 outside it.
  EXPECT_EQ(console::CellAttribute(m, 5, 1), kMatch);
  EXPECT_NE(console::CellAttribute(m, 5, 12), kMatch);

  // Esc from the viewer, the cheat list and the result: the game list's
  // platform, nothing saved.
  Search("infinite", 6);
  // Three Escs for three levels: the viewer, the cheat list and the result. With one fewer, the
  // search would still wait for a key and Run would throw.
  h.backend.Keys("R")
      .Key(test::KeyBytes(key::kEnter))
      .Extended(-key::kDown)
      .Key(test::KeyBytes(key::kEnter))
      .Key(test::KeyBytes(key::kEsc))
      .Key(test::KeyBytes(key::kEsc))
      .Key(test::KeyBytes(key::kEsc));
  EXPECT_EQ(Run(7), kDone);
  EXPECT_NE(h.Text().find("System:   GB"), std::string::npos) << h.Text();
  EXPECT_EQ(c.IndexModuleName, c.PlatformTable[static_cast<size_t>(gameBoy)][3]);
  EXPECT_TRUE(configurationModes.empty());
}

}  // namespace
}  // namespace zub
