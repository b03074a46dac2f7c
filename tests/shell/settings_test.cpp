/*
 * Checks how a start takes its settings from the environment, ZUB98DOS.INI and the command line.
 * Tests first prepare files, modes and variables in the fixture's fresh directories. Its Run then
 * passes the command line and a few queued keys to ReadSettings, which fills the cycle and may
 * replace the settings file name. The results are read from the cycle, the headless screen or the
 * disk, while refusals and the help text end in a ProgramExit exception. The last tests call the
 * number, color and long-name functions directly.
 */
#include "shell/settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "console/console.h"
#include "console/program_exit.h"
#include "console/screen_cells.h"
#include "location/long_names.h"
#include "platform/files.h"
#include "shell/settings_values.h"
#include "state/product_texts.h"
#include "support/key_bytes.h"
#include "support/restricted_child.h"
#include "support/test_support.h"

namespace zub {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// A current directory "cur" and TEMP pointing at "temp", both in a fresh
// temporary directory.
struct SettingsFixture {
  // Members are built in this order and destroyed in reverse: the variables take their paths from
  // dir, and cwd is given up before dir.
  test::TempDir dir;
  test::ScopedEnv temp{"TEMP", dir.file("temp")};
  test::ScopedEnv tmp{"TMP", std::nullopt};
  test::HeadlessMachine h;
  state::Cycle c;
  // Empty until the constructor has made "cur", since a member initializer would run before that
  // directory exists.
  std::optional<test::ScopedCwd> cwd;

  SettingsFixture() {
    fs::create_directories(dir.path() / "cur");
    fs::create_directories(dir.path() / "temp");
    cwd.emplace(dir.path() / "cur");
  }
  fs::path Work() const { return dir.path() / "temp" / "~ZUB_DOS.TMP"; }
  std::string WorkDos() const {
    return platform::ToDosPath(test::HostDrives(), dir.path() / "temp") + "\\~ZUB_DOS.TMP\\";
  }
  void PutIni(const std::string& keys) { dir.write("cur/ZUB98DOS.INI", "[Settings]\r\n" + keys); }
  void PutWorkIni(const std::string& keys) {
    fs::create_directories(Work());
    dir.write("temp/~ZUB_DOS.TMP/ZUB98DOS.INI", "[Settings]\r\n" + keys);
  }
  // ReadSettings takes the name by reference and may change it, for example to the path in the
  // work directory under -cd, so the name after the call is returned for checking. A ProgramExit
  // passes through to the caller.
  std::string Run(const std::string& commandLine = "") {
    c.CommandLine = commandLine;
    // Keys for the warnings about data files this directory does not hold.
    for (int i = 0; i < 3; ++i) h.backend.Key(test::KeyBytes(console::key::kEnter));
    std::string name = "ZUB98DOS.INI";
    shell::ReadSettings(h.machine, c, name);
    return name;
  }
};

// ColorSlot has no comparison of its own.
std::vector<std::pair<int, int>> Colors(const std::array<state::ColorSlot, 20>& table) {
  std::vector<std::pair<int, int>> out;
  for (const auto& slot : table) out.emplace_back(slot.fg, slot.bg);
  return out;
}

TEST(ReadSettings, WorkDirFromTempOrTmp) {
  struct Case {
    // nullopt stands for an unset variable and an empty string for one set to nothing; in either
    // state TMP decides, while a TEMP with a path wins over TMP.
    std::optional<std::string> temp, tmp;  // relative to the temporary directory
    std::string expected;
  };
  // In the last row "u/" must give the same directory as "u": the slash may not turn into a second
  // separator before ~ZUB_DOS.TMP.
  const std::vector<Case> cases = {
      {"t", "u", "t"},
      {"", "u", "u"},
      {std::nullopt, "u/", "u"},
  };
  for (const Case& k : cases) {
    SettingsFixture f;
    auto full = [&](const std::optional<std::string>& v) -> std::optional<std::string> {
      if (!v) return std::nullopt;
      return v->empty() ? "" : f.dir.file(*v);
    };
    test::ScopedEnv temp("TEMP", full(k.temp));
    test::ScopedEnv tmp("TMP", full(k.tmp));
    fs::create_directories(f.dir.path() / k.expected);
    f.Run();
    const std::string shared =
        platform::ToDosPath(test::HostDrives(), f.dir.path() / k.expected) + "\\~ZUB_DOS.TMP\\";
    EXPECT_EQ(f.c.SharedWorkDir, shared);
    // Scratch files go to a folder of this run's own inside it.
    EXPECT_EQ(f.c.WorkDir.rfind(shared + "~ZUB_", 0), 0u) << f.c.WorkDir;
    EXPECT_TRUE(platform::IsDirectory(test::HostDrives(), f.c.WorkDir));
    EXPECT_EQ(fs::status(f.dir.path() / k.expected / "~ZUB_DOS.TMP").permissions(),
              fs::perms::owner_all);
  }
}

// A work directory the program cannot make, or one others could plant files or
// links in, is refused with its name and what to do; nothing is written in it.
TEST(ReadSettings, WorkDirThatIsNotTheUsersOwnIsRefused) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& temp, const fs::path& work)> prepare;
    const char* problem;
  };
  const std::vector<Case> cases = {
      {"TEMP missing", [](const fs::path& temp, const fs::path&) { fs::remove(temp); },
       "cannot be made: No such file or directory"},
      {"open to others",
       [](const fs::path&, const fs::path& work) {
         fs::create_directory(work);
         fs::permissions(work, fs::perms::all);
       },
       "is open to other users"},
      {"a link",
       [](const fs::path& temp, const fs::path& work) {
         fs::create_directory(temp / "elsewhere");
         fs::create_directory_symlink(temp / "elsewhere", work);
       },
       "is a symbolic link"},
      {"a file", [](const fs::path&, const fs::path& work) { std::ofstream(work) << "x"; },
       "is not a directory"},
      {"another user's",
       [](const fs::path&, const fs::path& work) {
         fs::create_directory(work);
         // With mode 0700 the directory is closed to others, which leaves its owner as the ground
         // for refusal.
         fs::permissions(work, fs::perms::owner_all);
         ASSERT_EQ(::chown(work.c_str(), ::geteuid() == 0 ? 65534 : ::geteuid(), 65534), 0);
       },
       "belongs to another user"},
  };
  for (const Case& k : cases) {
    if (std::string(k.name) == "another user's" && ::geteuid() != 0) continue;  // needs chown
    SettingsFixture f;
    k.prepare(f.dir.path() / "temp", f.Work());
    try {
      f.Run();
      ADD_FAILURE() << k.name << ": not refused";
    } catch (const console::ProgramExit& exit) {
      EXPECT_EQ(exit.code, 1) << k.name;
    }
    const std::string shown = f.h.Text();
    EXPECT_NE(shown.find("cannot use the work directory\n  " + f.WorkDos() + "\nbecause it " +
                         k.problem + ".\n"),
              std::string::npos)
        << k.name << shown;
    EXPECT_NE(shown.find("Set TEMP to a directory of your own"), std::string::npos) << k.name;
    EXPECT_FALSE(f.c.ResourceFile.has_value()) << k.name;
    // is_directory follows links, so in the link case this looks into "elsewhere" and shows that
    // nothing was written through the link. The missing and plain-file cases have no directory to
    // look into.
    if (fs::is_directory(f.Work())) {
      std::error_code ec;
      EXPECT_TRUE(fs::is_empty(f.Work(), ec)) << k.name;
    }
  }
}

// A TEMP the user cannot write: the message names the work directory and the
// host's reason.
TEST(ReadSettings, ReadOnlyTempIsNamedWithTheReason) {
  SettingsFixture f;
  // A root run continues as "nobody" in the child, which then needs write access to the current
  // directory; with "cur" open, TEMP is the one obstacle.
  fs::permissions(f.dir.path() / "cur", fs::perms::all);
  // The screen text is checked inside the child, since what it changes in memory is lost to the
  // parent. Status 1 means the start went through, 2 that the message differs.
  int status = test::RunWithReadOnlyDirectory(f.dir.path() / "temp", [&] {
    try {
      f.Run();
      return 1;
    } catch (const console::ProgramExit&) {
      const std::string expected =
          "work directory\n  " + f.WorkDos() + "\nbecause it cannot be made: Permission denied.\n";
      return f.h.Text().find(expected) != std::string::npos ? 0 : 2;
    }
  });
  EXPECT_EQ(status, 0);
}

// A work directory an earlier release made 0755 (others could read, never
// write) is closed to 0700 and used.
TEST(ReadSettings, WorkDirReadableByOthersIsClosed) {
  SettingsFixture f;
  fs::create_directory(f.Work());
  fs::permissions(f.Work(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
  f.Run();
  EXPECT_EQ(fs::status(f.Work()).permissions(), fs::perms::owner_all);
  EXPECT_TRUE(f.c.ResourceFile.has_value());
}

// Without TEMP and TMP the work directory is the user's own: under
// XDG_RUNTIME_DIR, else in the host's temporary directory under the user id.
TEST(ReadSettings, WorkDirWithoutTempIsPerUser) {
  // TMPDIR and both directories are there in either round, so the first shows that XDG_RUNTIME_DIR
  // goes ahead of TMPDIR and the second that TMPDIR is the fallback.
  for (bool runtimeDir : {true, false}) {
    SettingsFixture f;
    test::ScopedEnv temp("TEMP", std::nullopt);
    test::ScopedEnv hostTemp("TMPDIR", f.dir.file("host"));
    test::ScopedEnv runtime("XDG_RUNTIME_DIR",
                            runtimeDir ? std::optional(f.dir.file("run")) : std::nullopt);
    fs::create_directories(f.dir.path() / "host");
    fs::create_directories(f.dir.path() / "run");
    f.Run();
    // The user id is part of the name in the host's temporary directory, for example
    // ~ZUB_DOS-1000.TMP for user id 1000; under XDG_RUNTIME_DIR the plain name is used.
    const fs::path expected =
        runtimeDir ? f.dir.path() / "run" / "~ZUB_DOS.TMP"
                   : f.dir.path() / "host" / ("~ZUB_DOS-" + std::to_string(::geteuid()) + ".TMP");
    EXPECT_EQ(f.c.SharedWorkDir, platform::ToDosPath(test::HostDrives(), expected) + "\\")
        << runtimeDir;
    EXPECT_EQ(fs::status(expected).permissions(), fs::perms::owner_all);
  }
}

TEST(ReadSettings, DefaultsWithoutASettingsFile) {
  SettingsFixture f;
  EXPECT_EQ(f.Run(), "ZUB98DOS.INI");
  EXPECT_EQ(f.c.Platform, "PC");
  EXPECT_EQ(f.c.Mouse, 0);
  EXPECT_EQ(f.c.Language, "E");
  EXPECT_EQ(f.c.SLang, "E");
  EXPECT_EQ(f.c.ScreenHeight, 25);
  EXPECT_EQ(f.c.OutDir, "ZUB_OUT\\");
  EXPECT_EQ(f.c.ViewTyp, 0);
  EXPECT_EQ(f.c.IndexModuleName, "index.zbm");
  EXPECT_EQ(Colors(f.c.ColorTable), Colors(state::StartupColorTable()));
  EXPECT_TRUE(fs::is_directory(f.dir.path() / "cur" / "ZUB_OUT"));
  EXPECT_TRUE(f.c.ResourceFile.has_value());
  EXPECT_TRUE(platform::FileLength(test::HostDrives(), f.c.WorkDir + "~zub_res.tmp"));
}

TEST(ReadSettings, KeysAsRead) {
  SettingsFixture f;
  // SearchPath3 is left out and SearchPath2 is present but empty, because the two differ: the
  // missing key gives ".\" and the empty one an empty string. In ColorScheme, "1 147" puts 14 and
  // 7 in slot 1 with no blank between the two colors.
  f.PutIni(
      "Platform=gba\r\nMouse= 1\r\nSearchPath1=D:\\ZUB\r\nSearchPath2=\r\nSearchPath4=..\\db\r\n"
      "Language=german\r\nSLang=g\r\nScreenHeight= 33\r\nOutDir=OUT\\\r\nViewTyp= 3\r\n"
      "ViewTypSearch=Zelda Tips\r\nColorScheme=0 7 1 ,1 147 ,\r\n");
  f.Run();
  EXPECT_EQ(f.c.Platform, "gba");
  EXPECT_EQ(f.c.Mouse, 1);
  EXPECT_EQ(f.c.SearchPaths[1], "D:\\ZUB\\");  // the backslash comes from the first search
  EXPECT_EQ(f.c.SearchPaths[2], "");           // the current directory, not the root
  EXPECT_EQ(f.c.SearchPaths[3], ".\\");
  EXPECT_EQ(f.c.SearchPaths[4], "..\\db\\");
  EXPECT_EQ(f.c.Language, "G");
  EXPECT_EQ(f.c.SLang, "G");
  EXPECT_EQ(f.c.ScreenHeight, 33);
  EXPECT_EQ(f.c.OutDir, "OUT\\");
  EXPECT_TRUE(fs::is_directory(f.dir.path() / "cur" / "OUT"));
  EXPECT_EQ(f.c.ViewTyp, 3);
  EXPECT_EQ(f.c.ViewTypSearch, "Zelda Tips");
  auto colors = state::StartupColorTable();
  colors[0] = {7, 1};
  colors[1] = {14, 7};
  EXPECT_EQ(Colors(f.c.ColorTable), Colors(colors));
}

// A start after a save that was cut short: its scratch copies are gone, and
// values that a save of this run could not write count over the file's.
TEST(ReadSettings, StartClearsScratchCopiesAndKeepsUnsavedValues) {
  SettingsFixture f;
  f.PutIni("Platform=PC\r\nMouse= 0\r\n");
  fs::create_directories(f.Work());
  f.dir.write("cur/qlf_ini.buf", std::string(100000, 'x'));
  f.dir.write("temp/~ZUB_DOS.TMP/qlf_ini.buf", "[Settings]\r\n");
  // The map key is section and key name in lower case, joined by a newline. The file says 0, so a
  // Mouse of 1 afterwards comes from this entry, while Platform still comes from the file.
  f.h.machine.unsavedSettings["settings\nmouse"] = " 1";
  f.Run();
  EXPECT_FALSE(fs::exists(f.dir.path() / "cur" / "qlf_ini.buf"));
  EXPECT_FALSE(fs::exists(f.Work() / "qlf_ini.buf"));
  EXPECT_EQ(f.c.Mouse, 1);
  EXPECT_EQ(f.c.Platform, "PC");
}

TEST(ReadSettings, OddValuesAreReadWithoutHarm) {
  SettingsFixture f;
  // Written without PutIni to put junk ahead of the section header and to mix CR, LF and CR LF
  // line ends. The s suffix keeps the leading NUL, at which a plain literal converted to a string
  // would stop.
  f.dir.write("cur/ZUB98DOS.INI",
              "\0\xff\x1a junk\n[Settings]\rMouse=yes\nScreenHeight=9999\r\nViewTyp=-5\r\n"
              "Language=\r\nSLang=\r\nOutDir=\r\nPlatform=\r\nColorScheme=,zz,99999999999,\r\n"
              "SearchPath1=C:\\a\tb\r\nViewTypSearch=x\x1b[2Jy\r\n"s);
  f.Run();
  // A control character is in no setting: the key counts as missing.
  EXPECT_EQ(f.c.SearchPaths[1], ".\\");
  EXPECT_EQ(f.c.ViewTypSearch, "");
  EXPECT_EQ(f.c.Mouse, 0);
  EXPECT_EQ(f.c.ScreenHeight, 9999);
  EXPECT_EQ(f.c.ViewTyp, -5);
  // Empty values end differently by key: Language becomes one blank, SLang stays empty, OutDir
  // gains its backslash, and Platform falls back to its default.
  EXPECT_EQ(f.c.Language, " ");
  EXPECT_EQ(f.c.SLang, "");
  EXPECT_EQ(f.c.OutDir, "\\");
  EXPECT_EQ(f.c.Platform, "PC");
  EXPECT_EQ(f.c.ColorTable[state::color::kList].fg, 0);
  EXPECT_EQ(f.c.ColorTable[state::color::kList].bg, 0);
}

TEST(ReadSettings, OutDirTrailingBackslash) {
  for (const std::string value : {"OUTA\\", "OUTA"}) {
    SettingsFixture f;
    f.PutIni("OutDir=" + value + "\r\n");
    f.Run();
    EXPECT_EQ(f.c.OutDir, "OUTA\\");
    EXPECT_TRUE(fs::is_directory(f.dir.path() / "cur" / "OUTA"));
  }
}

TEST(ReadSettings, OptionsInTableOrderOverTheFile) {
  struct Case {
    std::string line;
    std::string language, slang;
    bool palette;
  };
  // The file gives G for both languages, so another letter must come from an option. Table order
  // decides, not typing order: "-g -e" ends as G and "-b -g -e" as B. Case is ignored, and "-b"
  // counts even inside a path such as c:\games-b\x, whereas -h2 and --helper do not call up the
  // help.
  const std::vector<Case> cases = {
      {"", "G", "G", false},
      {"-e", "E", "G", false},
      {"-E -IE", "E", "E", false},
      {"-g -e", "G", "G", false},
      {"-b -g -e", "B", "G", false},
      {"-ig -ie", "G", "G", false},
      {"c:\\games-b\\x", "B", "G", false},
      {"-Pal", "G", "G", true},
      {"c:\\zub-home -h2 --helper", "G", "G", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.line);
    SettingsFixture f;
    f.PutIni("Language=G\r\nSLang=G\r\n");
    f.Run(k.line);
    EXPECT_EQ(f.c.Language, k.language);
    EXPECT_EQ(f.c.SLang, k.slang);
    EXPECT_EQ(f.c.PaletteFlag, k.palette);
  }
}

TEST(ReadSettings, HelpIsPrintedAndEndsTheProgram) {
  const std::vector<std::string> expected = {
      "ZUB98-DOS parameters:",
      "",
      "  ?      Shows this help",
      "  -e     Sets language to English",
      "  -g     Sets language to German",
      "  -b     Sets language to both (English+German)",
      "  -ie    Sets interface language to English",
      "  -ig    Sets interface language to German",
      "  -cc    Clears cache for current platform",
      "  -cd    CD-Mode: store ZUB98DOS.INI in temporary directory",
      "  -pal   Use different colors",
      "  -nolfn Don't use long filenames",
      "  -33    Keeps the 33-row screen in a terminal of any size",
      "  --window      Shows the program in a window of its own",
      "  --scale n     Each pixel of the window n by n (1 to 16)",
      "  --fullscreen  Starts the window full-screen",
      "",
      state::kMakerNotice,
  };
  for (const std::string line : {"?", "/?", "--help", "-H", "-g ?", "x -h"}) {
    SCOPED_TRACE(line);
    SettingsFixture f;
    // Text already on the screen must be gone: the help is expected from row 1 on.
    console::WriteLine(f.h.machine, "left over");
    try {
      f.Run(line);
      FAIL() << "the program should have ended";
    } catch (const console::ProgramExit& e) {
      EXPECT_EQ(e.code, 0);
    }
    // Screen rows count from 1 while the vector counts from 0. The row after the last line must be
    // blank, which catches extra output.
    for (size_t row = 0; row < expected.size(); ++row) {
      EXPECT_EQ(test::Trimmed(f.h, static_cast<int>(row) + 1), expected[row]);
    }
    EXPECT_EQ(test::Trimmed(f.h, static_cast<int>(expected.size()) + 1), "");
  }
}

TEST(ReadSettings, ClearCacheDeletesOnlyTheIndexCache) {
  // The round without index.tmp shows that clearing an absent cache ends without an error. gba.tmp
  // must survive in both.
  for (bool present : {true, false}) {
    SettingsFixture f;
    fs::create_directories(f.Work());
    if (present) f.dir.write("temp/~ZUB_DOS.TMP/index.tmp", "cache");
    f.dir.write("temp/~ZUB_DOS.TMP/gba.tmp", "other cache");
    f.Run("-cc");
    EXPECT_FALSE(fs::exists(f.Work() / "index.tmp"));
    EXPECT_TRUE(fs::exists(f.Work() / "gba.tmp"));
  }
  SettingsFixture f;
  fs::create_directories(f.Work());
  f.dir.write("temp/~ZUB_DOS.TMP/index.tmp", "cache");
  f.Run();
  EXPECT_TRUE(fs::exists(f.Work() / "index.tmp"));
}

TEST(ReadSettings, CdModeReadsOnlyTheFileInWorkDir) {
  struct Case {
    const char* what;
    std::string line;
    bool inCur, inWork;
    bool toWorkDir;
    std::string language;
  };
  // The files hold different letters, so the language tells which was read: G from the current
  // directory, B from the work directory, E when the chosen place has no file. The last two rows
  // show that neither place falls back to a file in the other.
  const std::vector<Case> cases = {
      {"file in the current directory", "", true, true, false, "G"},
      {"-cd with both files", "-cd", true, true, true, "B"},
      {"-cd with no file in WorkDir", "-CD", true, false, true, "E"},
      {"missing in a writable current directory", "", false, true, false, "E"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SettingsFixture f;
    if (k.inCur) f.PutIni("Language=G\r\n");
    if (k.inWork) f.PutWorkIni("Language=B\r\n");
    std::string name = f.Run(k.line);
    EXPECT_EQ(name, k.toWorkDir ? f.WorkDos() + "ZUB98DOS.INI" : "ZUB98DOS.INI");
    EXPECT_EQ(f.c.Language, k.language);
  }
}

TEST(ReadSettings, ReadOnlyCurrentDirectoryMovesTheFileToWorkDir) {
  SettingsFixture f;
  f.PutWorkIni("Language=B\r\n");
  fs::permissions(f.dir.path() / "temp", fs::perms::all);
  // The child runs as "nobody" when the test runs as root: the work directory
  // must be its own.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(f.Work().c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown((f.Work() / "ZUB98DOS.INI").c_str(), 65534, 65534), 0);
  }
  fs::permissions(f.Work(), fs::perms::owner_all);
  // Made beforehand because the child cannot create the output directory in a read-only "cur".
  fs::create_directories(f.dir.path() / "cur" / "ZUB_OUT");
  // WriteProbe gives 1 where the current directory cannot be written and 0 where it can. The exit
  // status tells which step failed, since gtest failures recorded in the child would not reach the
  // parent.
  int status = test::RunWithReadOnlyDirectory(f.dir.path() / "cur", [&] {
    if (shell::WriteProbe(f.h.machine) != 1) return 1;
    if (f.Run() != f.WorkDos() + "ZUB98DOS.INI") return 2;
    if (f.c.Language != "B") return 3;
    return 0;
  });
  EXPECT_EQ(status, 0);
  // The helper has made "cur" writable again, so the probe succeeds; the loop below then checks
  // that neither the probes nor the start left a file behind.
  EXPECT_EQ(shell::WriteProbe(f.h.machine), 0);
  for (const auto& entry : fs::directory_iterator(f.dir.path() / "cur")) {
    EXPECT_EQ(entry.path().filename(), "ZUB_OUT");
  }
}

TEST(LeadingNumber, ReadsTheNumberTheTextStartsWith) {
  // Blanks inside are skipped ("1 2" is 12), halves round to the even neighbor (2.5 is 2, 3.5 is
  // 4), and results stop at the 16-bit limits, so 99999999999 gives 32767. Letters after the
  // number are ignored, and text with no number at its start gives 0.
  const std::vector<std::pair<std::string, int>> cases = {
      {"25", 25},
      {" 33", 33},
      {"-5", -5},
      {"yes", 0},
      {"", 0},
      {"12abc", 12},
      {"1 2", 12},
      {"+7", 7},
      {"2.5", 2},
      {"3.5", 4},
      {".9", 1},
      {"-", 0},
      {"9999", 9999},
      {"99999999999", 32767},
      {"-99999999999", -32768},
      {"1e3", 1000},
      {"1e999", 32767},
      {"1e-999", 0},
      {"1e", 1},
      {"\t4", 4},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(shell::LeadingNumber(text), value) << text;
}

TEST(ApplyColorScheme, EntriesAndTheirQuirks) {
  using Slots = std::vector<std::pair<size_t, state::ColorSlot>>;
  struct Case {
    std::string value;
    Slots changed;
  };
  // Slots run from 0 to 19, and entries for -1 or 20 change nothing. A missing color counts as 0,
  // and 18 turns into 14 as foreground and 7 as background. An empty entry before a comma sets
  // slot 0 to 0 and 0, as "5 1 2,," shows, while blanks or nothing after the last comma add no
  // entry.
  const std::vector<Case> cases = {
      {"0 7 1 ,1 147 ,", {{0, {7, 1}}, {1, {14, 7}}}},
      {"  5 1 2 ,  ", {{5, {1, 2}}}},
      {"20 1 2 ,19 3 4 ", {{19, {3, 4}}}},
      {"5 18 3,6 2 18", {{5, {14, 3}}, {6, {2, 7}}}},
      {"5 1617", {{5, {16, 17}}}},
      {"-1 1 1,", {}},
      {",5 1 2", {{0, {0, 0}}, {5, {1, 2}}}},
      {"5 1 2,,", {{0, {0, 0}}, {5, {1, 2}}}},
      {"3", {{3, {0, 0}}}},
      {"4 9", {{4, {9, 0}}}},
      {"5a1b2c", {{5, {1, 2}}}},
      {"", {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.value);
    auto table = state::StartupColorTable();
    auto expected = table;
    for (const auto& [slot, colors] : k.changed) expected[slot] = colors;
    shell::ApplyColorScheme(table, k.value);
    EXPECT_EQ(Colors(table), Colors(expected));
  }
}

TEST(LongNames, WindowsFourUnlessTurnedOff) {
  test::HeadlessMachine h;
  state::Cycle c;
  // Starting at -1 makes sure the values compared below were written by the call.
  int major = -1, minor = -1, mode = -1;
  EXPECT_EQ(location::DetectWindows(h.machine, major, minor, mode), 1);
  EXPECT_EQ(major, 4);
  EXPECT_EQ(minor, 0);
  EXPECT_EQ(mode, 3);
  EXPECT_EQ(location::LongNamesAvailable(h.machine, c), 1);
  c.CommandLine = "x -NoLfn";
  EXPECT_EQ(location::LongNamesAvailable(h.machine, c), 0);
}

}  // namespace
}  // namespace zub
