/*
 * Drives the configuration screen and its colour editor with scripted keys, then checks the screen
 * cells, the settings in memory and the INI file the screen writes. A test queues its keys and
 * runs the screen, either through to a final Esc or until the keys run out, which leaves the
 * screen open to be looked at. Settings live in one shared object that carries over between runs
 * within a test, so loops must reset what the previous run changed. One test calls the platform
 * step directly, and another forks children and kills them during a save.
 */
#include "shell/configuration_screen.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "console/console.h"
#include "console/key_codes.h"
#include "console/resource_records.h"
#include "console/resource_texts.h"
#include "console/screen_cells.h"
#include "location/resource_loading.h"
#include "modules/module_file.h"
#include "shell/ini_store.h"
#include "support/dir_fixtures.h"
#include "support/key_bytes.h"
#include "support/test_support.h"
#include "writer/module_writer.h"

namespace zub {
namespace {

namespace key = console::key;

using state::Cycle;

// Shared setup and helpers. Rows and columns passed to the helpers count from 1, as on the text
// screen. Keys a test queues itself are played before those added by Run, so longer scripts are
// queued first and finished with an empty Run.
class ConfigurationScreenTest : public ::testing::Test, protected test::CurrentWorkDir {
 protected:
  void SetUp() override {
    console::SetTextMode(m, 25);
    // A real height is needed here because -1 in this field is the restart mark that Restarted
    // looks for.
    c.ScreenHeight = 25;
    c.SettingsFileName = dir.file("ZUB98DOS.INI");
    c.SearchPaths[1] = ".";
    c.SearchPaths[2] = "..";
    c.PlatformTable[0] = {"PC", "PC games", "", "index.zbm"};
    c.PlatformTable[1] = {"PSX", "PlayStation", "", "psx.zbm"};
    c.PlatformTable[2] = {"GB", "Game Boy", "", "gb.zbm"};
    // Must match the rows filled above: the step to the next platform wraps at this count, not at
    // the first empty row.
    c.PlatformCount = 3;
  }

  // Runs the screen over `keys` (one key each) followed by Esc.
  void Run(const std::string& keys) {
    h.backend.Keys(keys).Key(test::KeyBytes(key::kEsc));
    shell::ConfigurationScreen(m, c, state::ConfigurationMode::Show);
    // Leftover keys would mean that the screen closed before the final Esc, for instance because
    // an earlier key ended it.
    EXPECT_TRUE(h.backend.ScriptDone());
  }
  // Runs the screen until the script is used up, to look at it while it is open.
  void RunOpen() {
    // The exception for missing input is the expected way out: the screen asks for a key after the
    // last scripted one, so what it had drawn by then can be examined.
    EXPECT_THROW(shell::ConfigurationScreen(m, c, state::ConfigurationMode::Show),
                 platform::NoMoreInput);
  }

  bool Restarted() const { return c.ScreenHeight == -1; }
  std::string Saved(const std::string& key) {
    std::string file = c.SettingsFileName;
    // The fallback text tells a key that is absent from one stored with an empty value, which
    // reads back as an empty string.
    return shell::IniRead(m, c, file, "Settings", key, "(missing)");
  }
  // Starts one column before the value, so an expected text begins with a blank: the value itself
  // starts in column 39.
  std::string Value(int row) { return test::Cells(h, row, 38, 12); }
  std::string Bytes(int row, int column, int count) {
    // Works on the raw bytes of the row; the subtraction turns the screen column into a string
    // offset, so column 10 becomes offset 9.
    return platform::ScreenRowBytes(m.screen, row)
        .substr(static_cast<size_t>(column - 1), static_cast<size_t>(count));
  }
};

TEST_F(ConfigurationScreenTest, ShowsEverySettingWithItsLabelAndValue) {
  c.Language = "B";
  c.Mouse = 1;
  c.OutDir = "C:\\OUT\\";
  RunOpen();
  // Offset 24 in a slice that starts at column 10 puts the title at column 34.
  EXPECT_EQ(Bytes(4, 10, 60).find("Configuration"), 24u);
  EXPECT_NE(test::Trimmed(h, 16).find("Press ESC to return to ZUB98-DOS"), std::string::npos);
  EXPECT_EQ(test::Cells(h, 6, 12, 26), "A. Language:              ");
  EXPECT_EQ(Value(6), " Both       ");
  EXPECT_EQ(Value(7), " English    ");
  EXPECT_EQ(Value(8), " PC         ");
  EXPECT_EQ(Value(9), " All        ");
  EXPECT_EQ(Value(10), " Yes        ");
  EXPECT_EQ(Value(11), " C:\\OUT\\    ");
  EXPECT_EQ(Value(12), " .          ");
  EXPECT_EQ(Value(13), " ..         ");
  EXPECT_EQ(test::Cells(h, 14, 12, 56), "I. Colors" + std::string(47, ' '));
  EXPECT_EQ(console::CellAttribute(m, 6, 12), 0x07);  // slot 7
  // The high half of an attribute is the background and the low half the foreground, so 0x4E is 14
  // on 4.
  EXPECT_EQ(console::CellAttribute(m, 6, 39), 0x4E);  // slot 8

  // A change that needs a restart says so in the footer.
  h.backend.Key("a");
  // The exception ended the first run, so this opens the screen anew on the same settings.
  // Language is still B, and one step of the cycle takes it to E.
  RunOpen();
  EXPECT_NE(test::Trimmed(h, 16).find("Press ESC to restart ZUB98-DOS"), std::string::npos);
  EXPECT_EQ(Value(6), " English    ");
}

// Each case starts from given settings, plays its keys and checks both memory and the saved file.
// The view steps 0, 1, 2 and back to 0, while mouse switches between 0 and 1. Two presses that end
// on the starting value still ask for a restart, as the ddd case shows.
TEST_F(ConfigurationScreenTest, LetterKeysChangeTheirSettingAndSayWhetherToRestart) {
  struct Case {
    std::string keys;
    std::string language;
    int viewTyp;
    int mouse;
    std::string expectedLanguage;
    int expectedView, expectedMouse;
    bool restart;
  };
  const std::vector<Case> cases = {
      {"aaa", "E", 0, 0, "E", 0, 0, true},  // E, G, B and back
      {"a", "G", 0, 0, "B", 0, 0, true},
      {"A", "X", 0, 0, "E", 0, 0, true},  // an unknown letter becomes E
      {"d", "E", 0, 0, "E", 1, 0, true},
      {"dd", "E", 0, 0, "E", 2, 0, true},
      {"ddd", "E", 0, 0, "E", 0, 0, true},
      {"d", "E", 3, 0, "E", 1, 0, true},  // the search view moves to new entries
      {"d", "E", 4, 0, "E", 1, 0, true},  // so does the search through the cheats
      {"e", "E", 0, 0, "E", 0, 1, true},
      {"ee", "E", 0, 1, "E", 0, 1, true},
      {"xyz1", "E", 0, 0, "E", 0, 0, false},  // other keys do nothing
  };
  for (const Case& k : cases) {
    c.Language = k.language;
    c.ViewTyp = k.viewTyp;
    c.Mouse = k.mouse;
    // The previous case may have left -1 here, which would make the next one look restarted
    // whatever its keys did.
    c.ScreenHeight = 25;
    Run(k.keys);
    EXPECT_EQ(c.Language, k.expectedLanguage) << k.keys;
    EXPECT_EQ(c.ViewTyp, k.expectedView) << k.keys;
    EXPECT_EQ(c.Mouse, k.expectedMouse) << k.keys;
    EXPECT_EQ(Restarted(), k.restart) << k.keys;
    EXPECT_EQ(Saved("Language"), k.expectedLanguage) << k.keys;
  }
}

TEST_F(ConfigurationScreenTest, InterfaceLanguageAloneSavesWithoutRestartAndShowsAtOnce) {
  writer::ModuleWriter w;
  // The two languages of the text are divided by the byte F7. The literal is split right after it
  // because a hex escape takes in every hex digit that follows, and the F and 1 of "F1" would
  // otherwise become part of the escape.
  w.AddText("zub98dos.res", "ZUB98DOS100" +
                                test::ResourceRecord(11,
                                                     "F1 Help\xF7"
                                                     "F1 Hilfe") +
                                test::kResourceEndMark);
  w.WriteTo(dir.file("zub98dos.zbm"));
  // The module has to be written before this point, since the resource texts are loaded from it
  // next.
  modules::InstallLookupMember(m, c);
  location::LoadResourceTexts(m, c);

  Run("b");
  EXPECT_EQ(c.SLang, "G");
  EXPECT_FALSE(Restarted());
  // With no restart due, the resource file stays open, unlike in the saving mode, which closes it.
  EXPECT_TRUE(c.ResourceFile.has_value());
  EXPECT_EQ(Saved("SLang"), "G");
  EXPECT_EQ(test::Trimmed(h, 25), "F1 Hilfe");  // the main toolbar, drawn on leaving

  Run("b");
  EXPECT_EQ(c.SLang, "E");
  EXPECT_EQ(test::Trimmed(h, 25), "F1 Help");
}

TEST_F(ConfigurationScreenTest, PlatformKeyMovesToTheNextPlatformAndRestarts) {
  // Lower case on purpose: the current platform is matched without regard to case, so psx is found
  // in the second row and the step leads to GB.
  c.Platform = "psx";
  Run("c");
  EXPECT_EQ(c.Platform, "GB");
  EXPECT_EQ(c.IndexModuleName, "gb.zbm");
  EXPECT_TRUE(Restarted());
  EXPECT_EQ(Saved("Platform"), "GB");
}

// An unknown platform moves as if it stood in the first row: with three rows the next is PSX, with
// one row the step wraps to PC. The last row wraps to the first, and an empty table gives "(?)".
TEST(NextPlatform, FollowsTheTableAndMovesAnUnknownPlatformToTheSecondRow) {
  struct Case {
    int rows;
    std::string current, expected;
  };
  const std::vector<Case> cases = {
      {3, "PC", "PSX"}, {3, "gb", "PC"}, {3, "NES", "PSX"}, {3, "(?)", "PSX"},
      {1, "NES", "PC"}, {1, "PC", "PC"}, {0, "PC", "(?)"},
  };
  for (const Case& k : cases) {
    Cycle c;
    c.PlatformTable[0] = {"PC", "", "", "index.zbm"};
    c.PlatformTable[1] = {"PSX", "", "", "psx.zbm"};
    c.PlatformTable[2] = {"GB", "", "", "gb.zbm"};
    // All three rows are filled in every case, so a result of PC or "(?)" for a short table shows
    // that the count decides, not the contents.
    c.PlatformCount = k.rows;
    c.Platform = k.current;
    shell::NextPlatform(c);
    EXPECT_EQ(c.Platform, k.expected) << k.rows << " " << k.current;
  }
}

TEST_F(ConfigurationScreenTest, DirectoryFieldsTakeEnterAndKeepTheValueOnEsc) {
  const std::string clear = test::KeyBytes(key::kCtrlBackspace);  // empties the field
  // No restart for the output directory; left with Esc, a field changes nothing.
  h.backend.Key("f").Keys(clear + "CHEATS").Key(test::KeyBytes(key::kEnter));
  // The typed X is dropped by Esc, so this field neither changes the path nor asks for a restart,
  // although accepting a new search path does.
  h.backend.Key("g").Keys("X").Key(test::KeyBytes(key::kEsc));
  Run("");
  // The output directory gains a closing backslash when it is accepted; the field held just
  // CHEATS.
  EXPECT_EQ(c.OutDir, "CHEATS\\");
  EXPECT_EQ(c.SearchPaths[1], ".\\");  // the backslash every file search gives it
  EXPECT_FALSE(Restarted());
  EXPECT_EQ(Saved("OutDir"), "CHEATS\\");

  h.backend.Key("h").Keys(clear + "D:\\ZBM").Key(test::KeyBytes(key::kEnter));
  Run("");
  // Kept as typed, without the added backslash that the output directory gets.
  EXPECT_EQ(c.SearchPaths[2], "D:\\ZBM");
  EXPECT_TRUE(Restarted());
  EXPECT_EQ(Saved("SearchPath2"), "D:\\ZBM");
}

TEST_F(ConfigurationScreenTest, DirectoryFieldEditsInPlaceInTheValueColours) {
  c.OutDir = "OUT\\";
  h.backend.Key("F").Keys("AB");
  RunOpen();
  // The field is 24 columns wide: six characters of text and 18 underscores for the free places,
  // then a blank outside it. Typing appends to the old value, so the cursor stands at 39 + 6 = 45.
  EXPECT_EQ(test::Cells(h, 11, 39, 25), "OUT\\AB" + std::string(18, '_') + " ");
  EXPECT_EQ(console::CellAttribute(m, 11, 39), 0x4E);
  EXPECT_EQ(console::CursorColumn(m), 45);
}

TEST_F(ConfigurationScreenTest, SavesEveryKeyInItsWrittenForm) {
  c.Language = "G";
  c.SLang = "E";
  c.Platform = "PSX";
  c.ScreenHeight = 33;
  c.Mouse = 1;
  c.OutDir = "ZUB_OUT\\";
  // The first element is number 0 and has no key among those checked below; SearchPath1 to
  // SearchPath5 come from elements 1 to 5.
  c.SearchPaths = {"", ".", "..", ".", "E:\\", ""};
  c.ViewTyp = 2;
  c.ViewTypSearch = "mario";
  Run("");
  for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
           {"Language", "G"},
           {"SLang", "E"},
           {"Platform", "PSX"},
           {"OutDir", "ZUB_OUT\\"},
           // The search paths as the file search leaves them, with a backslash
           // unless empty.
           {"SearchPath1", ".\\"},
           {"SearchPath2", "..\\"},
           {"SearchPath3", ".\\"},
           {"SearchPath4", "E:\\"},
           {"SearchPath5", ""},
           {"ViewTypSearch", "mario"}}) {
    EXPECT_EQ(Saved(key), value) << key;
  }
  const std::string file = dir.read("ZUB98DOS.INI");
  // Searching backwards from position 0 can match only at the very start, so this checks that the
  // file begins with the section header.
  EXPECT_EQ(file.rfind("[Settings]\r\n", 0), 0u);
  // Numbers are written with a blank after the equals sign and strings without one, so these lines
  // are checked in the raw file rather than through the INI reader.
  for (const char* line : {"\r\nScreenHeight= 33\r\n", "\r\nMouse= 1\r\n", "\r\nViewTyp= 2\r\n"}) {
    EXPECT_NE(file.find(line), std::string::npos) << line;
  }
  // The start-up colours: slot 0 is 7 on 1, slot 11 is 10 on 7.
  const std::string scheme = Saved("ColorScheme");
  // Each of the 18 slots takes seven characters: slot, foreground and background in two columns
  // each, then a comma. Slot 11 with 10 on 7 gives "11107 ,", which starts at 11 * 7 = 77.
  EXPECT_EQ(scheme.size(), 18u * 7);
  EXPECT_EQ(scheme.substr(0, 7), "0 7 1 ,");
  EXPECT_EQ(scheme.substr(11 * 7, 7), "11107 ,");
  EXPECT_EQ(scheme.substr(17 * 7), "17150 ,");
  // No file of this name may be left in the directory once the save is done.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "qlf_ini.buf"));
}

// A kill at any moment of the save leaves the settings file wholly as it was or
// wholly as saved, never some keys old and some new.
TEST_F(ConfigurationScreenTest, KilledAnyTimeDuringTheSaveTheFileIsOldOrNew) {
  // Lines of another section make the file long, and so the save slow enough
  // to be killed in the middle of it.
  std::string old = "[Settings]\r\nLanguage=E\r\nMouse= 0\r\n[Notes]\r\n";
  for (int i = 0; i < 30000; ++i)
    old += "; note " + std::to_string(i) + std::string(50, '.') + "\r\n";
  c.Language = "G";
  c.Mouse = 1;
  c.Platform = "PSX";
  c.ViewTypSearch = "mario";
  // The height is itself a saved key. Without the reset, the children would inherit the mark from
  // the first save and write a file that differs from the reference.
  auto save = [&] {
    c.ScreenHeight = 25;  // the saving mode leaves the restart mark
    shell::ConfigurationScreen(m, c, state::ConfigurationMode::SaveAndRestart);
  };
  dir.write("ZUB98DOS.INI", old);
  const auto start = std::chrono::steady_clock::now();
  // An undisturbed save supplies both the reference contents and the time over which the kills are
  // spread.
  save();
  const auto took = std::chrono::steady_clock::now() - start;
  const std::string saved = dir.read("ZUB98DOS.INI");
  // If the save changed nothing, old and new would be equal and the loop below could not detect a
  // mixture.
  ASSERT_NE(saved, old);

  constexpr int kKills = 16;
  for (int k = 0; k < kKills; ++k) {
    dir.write("ZUB98DOS.INI", old);
    // The child works on its own copy of the settings, so no save in a child alters what the next
    // one starts from. It leaves by _exit, which skips the exit handlers and buffered output it
    // shares with the test process.
    const pid_t child = ::fork();
    if (child == 0) {
      save();
      ::_exit(0);
    }
    ASSERT_GT(child, 0);
    // The delays run from 0 to 30/16 of the measured time, in steps of an eighth. Going past the
    // full duration allows for a child that saves more slowly than the reference run did.
    std::this_thread::sleep_for(took * 2 * k / kKills);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // Read after the child has been waited for, so nothing is still writing to the file.
    const std::string now = dir.read("ZUB98DOS.INI");
    EXPECT_TRUE(now == old || now == saved)
        << "killed after " << k << "/" << kKills / 2 << " of the save's time";
  }
}

TEST_F(ConfigurationScreenTest, SavingModeWritesAndRestartsWithoutShowingAnything) {
  // Both files are opened beforehand so that their closing by the saving mode can be seen.
  c.ResourceFile = platform::BufferedFile::Open(test::HostDrives(), dir.file("~zub_res.tmp"));
  c.IndexCache = platform::BufferedFile::Open(test::HostDrives(), dir.file("index.tmp"));
  c.ScreenHeight = 43;
  shell::ConfigurationScreen(
      m, c, state::ConfigurationMode::SaveAndRestart);  // an empty key script: any wait would throw
  EXPECT_TRUE(Restarted());
  EXPECT_FALSE(c.ResourceFile.has_value());
  EXPECT_FALSE(c.IndexCache.has_value());
  // The real height reaches the file although the field holds -1 afterwards, so the save has to
  // come before the restart mark is set.
  EXPECT_NE(dir.read("ZUB98DOS.INI").find("ScreenHeight= 43\r\n"), std::string::npos);
  EXPECT_EQ(Saved("ColorScheme").substr(0, 7), "0 7 1 ,");
  EXPECT_EQ(h.Text().find_first_not_of('\n'), std::string::npos);
}

// Same fixture under its own name; the editor is reached from the configuration screen with the
// key i.
class ColorEditorTest : public ConfigurationScreenTest {};

TEST_F(ColorEditorTest, ListsTheSlotsWithExamplesInTheirColours) {
  h.backend.Key("i");
  RunOpen();
  EXPECT_EQ(Bytes(2, 10, 60).find("Colors"), 27u);
  EXPECT_EQ(test::Cells(h, 4, 12, 3), "0. ");
  EXPECT_EQ(test::Cells(h, 21, 12, 4), "17. ");
  EXPECT_EQ(test::Cells(h, 4, 57, 7), "Example");
  EXPECT_EQ(console::CellAttribute(m, 4, 57), 0x17);   // slot 0: 7 on 1
  // Slot n is listed on row 4 + n, so slot 11 is on row 15. Column 63 is the last letter of the
  // example that starts in column 57.
  EXPECT_EQ(console::CellAttribute(m, 15, 63), 0x7A);  // slot 11: 10 on 7
  EXPECT_EQ(test::Cells(h, 23, 12, 9), "Change #?");
  // The prompt fills columns 12 to 20, leaving the cursor where the slot number is typed.
  EXPECT_EQ(console::CursorColumn(m), 21);
}

TEST_F(ColorEditorTest, ArrowsMoveTheMarksOfTheActiveRow) {
  h.backend.Key("i").Keys("5").Key(test::KeyBytes(key::kEnter));  // slot 5: 14 on 4
  // The foreground goes from 14 to 15 and stays there at the second press. Down then passes
  // control to the background row, where Left goes from 4 to 3.
  h.backend.Extended(-key::kRight).Extended(-key::kRight);
  h.backend.Extended(-key::kDown).Extended(-key::kLeft);
  RunOpen();
  EXPECT_EQ(test::Cells(h, 23, 12, 12), "Fore color: ");
  EXPECT_EQ(test::Cells(h, 24, 12, 12), "Back color: ");
  // Colour n of a row is drawn at column 24 + n, so the mark for 15 stands in column 39.
  EXPECT_EQ(test::Cells(h, 23, 24 + 15, 1), "X");  // foreground 15, no longer blinking
  EXPECT_EQ(console::CellAttribute(m, 23, 24 + 15), 0x0F);
  EXPECT_EQ(test::Cells(h, 24, 24 + 3, 1), "X");  // background 3, blinking
  // 0x83 is colour 3 with the blink bit 0x80 set; the blinking mark shows which row the arrows act
  // on.
  EXPECT_EQ(console::CellAttribute(m, 24, 24 + 3), 0x83);
  EXPECT_EQ(test::Cells(h, 23, 24, 1), "█");
  EXPECT_EQ(test::Cells(h, 23, 57, 7), "Example");
  EXPECT_EQ(console::CellAttribute(m, 23, 57), 0x3F);       // the slot's colours being edited
  EXPECT_EQ(c.ColorTable[state::color::kTitleBar].fg, 14);  // stored only when the slot is left
}

TEST_F(ColorEditorTest, ChangesStopAtTheEndsAndEnterOrEscKeepThem) {
  h.backend.Key("i").Keys("5").Key(test::KeyBytes(key::kEnter));
  for (int k = 0; k < 3; ++k) h.backend.Extended(-key::kRight);
  // From the foreground row, Up leads to the background row just as Down does. Nine steps right
  // from 4 then stop at 7, the highest background.
  h.backend.Extended(-key::kUp);
  for (int k = 0; k < 9; ++k) h.backend.Extended(-key::kRight);
  // Inside a slot, Esc stores the colours and returns to the number prompt; at the prompt it
  // closes the editor. That is why another slot number can follow here.
  h.backend.Key(test::KeyBytes(key::kEsc));
  // slot 0: 7 on 1 -> 7 on 0
  h.backend.Keys("0")
      .Key(test::KeyBytes(key::kEnter))
      .Extended(-key::kDown)
      .Extended(-key::kLeft)
      .Key(test::KeyBytes(key::kEnter));
  h.backend.Key(test::KeyBytes(key::kEsc));  // closes the editor
  Run("");
  EXPECT_EQ(c.ColorTable[state::color::kTitleBar].fg, 15);
  EXPECT_EQ(c.ColorTable[state::color::kTitleBar].bg, 7);
  EXPECT_EQ(c.ColorTable[state::color::kList].bg, 0);
  EXPECT_FALSE(Restarted());
  EXPECT_EQ(Saved("ColorScheme").substr(0, 7), "0 7 0 ,");
  EXPECT_EQ(Saved("ColorScheme").substr(5 * 7, 7), "5 157 ,");
}

TEST_F(ColorEditorTest, SlotNumbersOutsideTheTableOrEmptyCloseTheEditor) {
  // Each closes the editor, so the next key is the configuration screen's again;
  // letters count as slot 0.
  struct Case {
    std::string typed;
    bool opensSlot0;
  };
  const std::vector<Case> cases = {{"18", false}, {"-1", false}, {"", false},
                                   {"  ", false}, {"ab", true},  {"0", true}};
  for (const Case& k : cases) {
    // Slot 0 is changed by the cases that open it, so each case starts again from 7 as its
    // foreground.
    c.ColorTable = state::StartupColorTable();
    h.backend.Key("i").Keys(k.typed).Key(test::KeyBytes(key::kEnter));
    if (k.opensSlot0) {
      // For an opened slot, Right raises the foreground from 7 to 8 and Enter stores it. The
      // number 99 then closes the editor, so all cases meet again at the configuration screen.
      h.backend.Extended(-key::kRight)
          .Key(test::KeyBytes(key::kEnter))
          .Keys("99")
          .Key(test::KeyBytes(key::kEnter));
    }
    h.backend.Key("e");  // the configuration screen's mouse key
    Run("");
    EXPECT_EQ(c.ColorTable[state::color::kList].fg, k.opensSlot0 ? 8 : 7) << k.typed;
    // The mouse setting proves where the last key went: it changes only if the editor had closed
    // before e was read.
    EXPECT_EQ(c.Mouse, 1) << k.typed;
    c.Mouse = 0;
  }
  // Esc in the number field closes it as well.
  h.backend.Key("i").Keys("3").Key(test::KeyBytes(key::kEsc)).Key("e");
  Run("");
  EXPECT_EQ(c.Mouse, 1);
  EXPECT_EQ(c.ColorTable[state::color::kCheatListSelected].fg, 0);
}

}  // namespace
}  // namespace zub
