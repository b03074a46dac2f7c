/*
 * Checks how settings are read from and written to an INI file by comparing returned values and
 * exact file bytes. A fixture makes a temporary directory the current one, and a test puts bytes
 * there, calls the store and looks at the result. Writes that must fail for lack of room or
 * permission run in a restricted child, whose exit status carries the verdict, while the parent
 * inspects the file left on disk. Values that could not be saved live in the machine object, so
 * reads after a failed save have to use that same object.
 */
#include "shell/ini_store.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "support/restricted_child.h"
#include "support/test_support.h"

namespace zub {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// A current directory holding the settings file, and a work directory beside it.
struct IniFixture {
  test::TempDir dir;
  test::HeadlessMachine h;
  state::Cycle c;
  // Optional because the directory must exist before it can be entered, so the constructor fills
  // it last. As the last member it is also destroyed first, before the temporary directory it
  // points into.
  std::optional<test::ScopedCwd> cwd;

  IniFixture() {
    fs::create_directories(dir.path() / "cur");
    fs::create_directories(dir.path() / "work");
    c.WorkDir = dir.file("work") + "/";
    cwd.emplace(dir.path() / "cur");
  }
  void Put(const std::string& bytes) { dir.write("cur/ZUB98DOS.INI", bytes); }
  std::string Get() const { return dir.read("cur/ZUB98DOS.INI"); }
  // The default is a marker no test file contains, so a missing key can be told from a key with an
  // empty value.
  std::string Read(const std::string& section, const std::string& key,
                   const std::string& def = "<default>") {
    // IniRead changes the name it is given, so each call starts from a fresh copy.
    std::string file = "ZUB98DOS.INI";
    return shell::IniRead(h.machine, c, file, section, key, def);
  }
  // Whether the file took the value.
  bool Write(const std::string& section, const std::string& key, const std::string& value) {
    return shell::IniWrite(h.machine, c, "ZUB98DOS.INI", section, key, value);
  }
  // Looks in both the settings file's directory and the work directory, so a scratch file left
  // behind in either one fails the test.
  bool NoScratchLeft() const {
    return !fs::exists(dir.path() / "cur" / "qlf_ini.buf") &&
           !fs::exists(dir.path() / "work" / "qlf_ini.buf");
  }
};

TEST(IniRead, FindsValuesAsLinesAreClassified) {
  struct Case {
    const char* what;
    std::string file;
    std::string section, key, expected;
  };
  // Serves twice below: as a junk line the reader must get past, and as a value that must come
  // back whole.
  const std::string longValue(300000, 'v');
  // Names match without regard to case or outer blanks, the first equals sign splits a line, and a
  // semicolon ends it. So "Mouse = 1   ; on" gives "1", while "Mouse;=1" has lost its equals sign
  // and gives the default. The binary case needs the s suffix, as a plain literal would end at its
  // first zero byte.
  const std::vector<Case> cases = {
      {"comment after blanks", "[Settings]\r\nMouse = 1   ; on\r\n", "Settings", "Mouse", "1"},
      {"semicolon right after the value", "[Settings]\r\nMouse=abc;def\r\n", "Settings", "Mouse",
       "abc"},
      {"header and key in other case, blanks inside", "[ sEttings ]\r\n  MOUSE  =1\r\n",
       " Settings", "mouse ", "1"},
      {"text after the bracket is ignored", "[Settings] old\r\nMouse=1\r\n", "Settings", "Mouse",
       "1"},
      {"a header may carry a comment", "[Settings] ;x\r\nMouse=1\r\n", "Settings", "Mouse", "1"},
      {"commented-out header", ";[Settings]\r\nMouse=1\r\n", "Settings", "Mouse", "<default>"},
      {"commented-out key", "[Settings]\r\n;Mouse=1\r\n", "Settings", "Mouse", "<default>"},
      {"semicolon before the equals sign", "[Settings]\r\nMouse;=1\r\n", "Settings", "Mouse",
       "<default>"},
      {"value may hold '='", "[Settings]\r\nViewTypSearch= a=b \r\n", "Settings", "ViewTypSearch",
       "a=b"},
      {"value in brackets is a value", "[Settings]\r\nViewTypSearch=[beta]\r\nMouse=1\r\n",
       "Settings", "Mouse", "1"},
      {"empty value is not the default", "[Settings]\r\nMouse=\r\n", "Settings", "Mouse", ""},
      {"first of two key lines wins", "[Settings]\r\nMouse=1\r\nMouse=2\r\n", "Settings", "Mouse",
       "1"},
      {"value keeps its case", "[Settings]\r\nOutDir=C:\\Out\r\n", "Settings", "outdir", "C:\\Out"},
      {"other section", "[Other]\r\nMouse=1\r\n[Settings]\r\nMouse=2\r\n", "Settings", "Mouse",
       "2"},
      {"keys above the first header", "Mouse=1\r\n[Settings]\r\n", "Settings", "Mouse",
       "<default>"},
      {"keys above the first header, empty section", "Mouse=1\r\n[Settings]\r\n", "", "Mouse", "1"},
      {"LF line ends", "[Settings]\nA=1\nMouse=2\n", "Settings", "Mouse", "2"},
      {"mixed and lone CR line ends", "[Settings]\rA=1\nB=2\r\nMouse=3", "Settings", "Mouse", "3"},
      {"no final line end", "[Settings]\r\nMouse=4", "Settings", "Mouse", "4"},
      {"binary junk", "\0\xff\x1a=\x01[\r\n[Settings]\r\n\0\0\r\nMouse=5\r\n"s, "Settings", "Mouse",
       "5"},
      {"very long line", "[Settings]\r\nJunk=" + longValue + "\r\nMouse=6\r\n", "Settings", "Mouse",
       "6"},
      {"very long value", "[Settings]\r\nMouse=" + longValue + "\r\n", "Settings", "Mouse",
       longValue},
      {"repeated header", "[Settings]\r\nA=1\r\n[Other]\r\n[Settings]\r\nMouse=7\r\n", "Settings",
       "Mouse", "7"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // A new fixture for each case keeps one case's file and held values out of the next.
    IniFixture f;
    f.Put(k.file);
    EXPECT_EQ(f.Read(k.section, k.key), k.expected);
  }
}

TEST(IniRead, FileComesBackAsThePathFound) {
  IniFixture f;
  // The name goes in and the path found comes out; it is emptied when there is no file, although
  // the default is still returned.
  std::string file = "ZUB98DOS.INI";
  EXPECT_EQ(shell::IniRead(f.h.machine, f.c, file, "Settings", "Mouse", "0"), "0");
  EXPECT_EQ(file, "");

  f.Put("[Settings]\r\nMouse=1\r\n");
  file = "ZUB98DOS.INI";
  EXPECT_EQ(shell::IniRead(f.h.machine, f.c, file, "Settings", "Mouse", "0"), "1");
  EXPECT_EQ(file, "ZUB98DOS.INI");

  // The current directory still holds a file with Mouse=1, so reading 2 proves that the given path
  // was used.
  std::string elsewhere = f.dir.write("work/ZUB98DOS.INI", "[Settings]\r\nMouse=2\r\n");
  file = elsewhere;
  EXPECT_EQ(shell::IniRead(f.h.machine, f.c, file, "Settings", "Mouse", "0"), "2");
  EXPECT_EQ(file, elsewhere);
}

TEST(IniWrite, PlacesSectionsAndKeys) {
  struct Case {
    const char* what;
    std::optional<std::string> before;  // nullopt: no file
    std::string section, key, value, after;
  };
  const std::string longLine = "; " + std::string(200000, 'x');
  // A key found in any copy of its section is replaced where it stands, losing a trailing comment
  // but keeping its line end: "k=1\r\r" becomes "k=2\r\r". A new key goes right under the header
  // of the section's last copy, and a new section goes at the end, after a line end is added if
  // the last line lacks one.
  const std::vector<Case> cases = {
      {"very long line kept", "[S]\r\n" + longLine + "\r\nk=1\r\n", "S", "k", "2",
       "[S]\r\n" + longLine + "\r\nk=2\r\n"},
      {"new file", std::nullopt, "Settings", "Mouse", " 1", "[Settings]\r\nMouse= 1\r\n"},
      {"empty file", "", "Settings", "Mouse", " 1", "[Settings]\r\nMouse= 1\r\n"},
      {"replaced in place, other lines kept",
       "; top\r\n\r\n[Settings]\r\nMouse=0 ; c\r\n\r\n;x=1\r\nLanguage=E\r\n", "Settings", "Mouse",
       " 1", "; top\r\n\r\n[Settings]\r\nMouse= 1\r\n\r\n;x=1\r\nLanguage=E\r\n"},
      {"new key right under the header", "[Settings]\r\nA=1\r\n", "Settings", "B", "2",
       "[Settings]\r\nB=2\r\nA=1\r\n"},
      {"header in other case", "[ settings ]\r\nA=1\r\n", "Settings", "B", "2",
       "[ settings ]\r\nB=2\r\nA=1\r\n"},
      {"new section at the end, no blank line", "[Other]\r\nA=1\r\n", "Settings", "B", "2",
       "[Other]\r\nA=1\r\n[Settings]\r\nB=2\r\n"},
      {"names and value written as passed", "", " SeTTings", "Key ", " V a ",
       "[ SeTTings]\r\nKey = V a \r\n"},
      {"last of two key lines is replaced", "[S]\r\nk=1\r\nk=2\r\n", "S", "k", "3",
       "[S]\r\nk=1\r\nk=3\r\n"},
      {"key in an earlier copy of the section", "[S]\r\nk=1\r\n[T]\r\nk=2\r\n[S]\r\ny=2\r\n", "S",
       "k", "9", "[S]\r\nk=9\r\n[T]\r\nk=2\r\n[S]\r\ny=2\r\n"},
      {"new key under the last copy of the section", "[S]\r\na=1\r\n[T]\r\n[S]\r\ny=2\r\n", "S",
       "k", "9", "[S]\r\na=1\r\n[T]\r\n[S]\r\nk=9\r\ny=2\r\n"},
      {"no final line end before a new section", "[Other]\r\nA=1", "Settings", "B", "2",
       "[Other]\r\nA=1\r\n[Settings]\r\nB=2\r\n"},
      {"header without a line end", "[Settings]", "Settings", "B", "2", "[Settings]\r\nB=2\r\n"},
      {"other line ends and junk stay byte for byte", "\0\xff\x1a\n[S]\nk=1\r\rjunk=[\x01]"s, "S",
       "k", "2", "\0\xff\x1a\n[S]\nk=2\r\rjunk=[\x01]"s},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    IniFixture f;
    // With nullopt the write has to create the file; an empty string puts an empty file there
    // first. Both must end with the same contents.
    if (k.before) f.Put(*k.before);
    EXPECT_TRUE(f.Write(k.section, k.key, k.value));
    EXPECT_EQ(f.Get(), k.after);
    EXPECT_TRUE(f.NoScratchLeft());
  }
}

TEST(IniWrite, ValueWrittenIsReadBack) {
  IniFixture f;
  f.Put("[Settings]\nPlatform=PC\n");
  EXPECT_TRUE(f.Write("Settings", "OutDir", "D:\\OUT\\"));
  // The leading blank goes into the file as passed, but reading drops it, hence the plain "1"
  // below.
  EXPECT_TRUE(f.Write("Settings", "Mouse", " 1"));
  EXPECT_TRUE(f.Write("Settings", "OutDir", "E:\\X\\"));
  EXPECT_EQ(f.Read("settings", "outdir"), "E:\\X\\");
  EXPECT_EQ(f.Read("Settings", "Mouse"), "1");
  EXPECT_EQ(f.Read("Settings", "Platform"), "PC");
}

TEST(IniWrite, FileReachedThroughALinkKeepsTheLink) {
  IniFixture f;
  f.dir.write("work/real.ini", "[Settings]\r\n");
  // Putting a new file in place under this name would replace the link itself, so the write has to
  // end up in the link's target.
  fs::create_symlink(f.dir.path() / "work" / "real.ini", f.dir.path() / "cur" / "ZUB98DOS.INI");
  EXPECT_TRUE(f.Write("Settings", "Mouse", " 1"));
  EXPECT_TRUE(fs::is_symlink(f.dir.path() / "cur" / "ZUB98DOS.INI"));
  EXPECT_EQ(f.dir.read("work/real.ini"), "[Settings]\r\nMouse= 1\r\n");
  EXPECT_TRUE(f.NoScratchLeft());
}

TEST(IniWrite, FailedWriteHalfWayLeavesTheOldFileWhole) {
  IniFixture f;
  const std::string before = "[Settings]\r\nPlatform=PC\r\n";
  f.Put(before);
  // The old contents are 25 bytes and the new ones would be 541, well over the limit of 64. The
  // lambda returns 1 if the write claims success, so status 0 means that it reported the failure.
  int status = test::RunWithFileSizeLimit(
      64, [&] { return f.Write("Settings", "ViewTypSearch", std::string(500, 'x')) ? 1 : 0; });
  ASSERT_EQ(status, 0);
  EXPECT_EQ(f.Get(), before);
  EXPECT_TRUE(f.NoScratchLeft());
}

TEST(IniWrite, DirectoryThatCannotBeWritten) {
  IniFixture f;
  f.Put("[Settings]\r\nPlatform=PC\r\n");
  // Under root the child runs as another user, who could otherwise be shut out of the work
  // directory too; just "cur" is meant to be closed.
  fs::permissions(f.dir.path() / "work", fs::perms::all);
  fs::path ini = f.dir.path() / "cur" / "ZUB98DOS.INI";

  // The file itself may be written: it gets the whole new contents. It is the
  // file of the user the child runs as, since no other user's file is written.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(ini.c_str(), 65534, 65534), 0);
  }
  fs::permissions(ini, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                           fs::perms::group_write | fs::perms::others_read |
                           fs::perms::others_write);
  // No file can be created or renamed in "cur", so the new contents must go into the existing
  // file. Here 0 stands for a successful write; in the second run below it stands for a refused
  // one.
  int status = test::RunWithReadOnlyDirectory(
      f.dir.path() / "cur", [&] { return f.Write("Settings", "Mouse", " 1") ? 0 : 1; });
  ASSERT_EQ(status, 0);
  EXPECT_EQ(f.Get(), "[Settings]\r\nMouse= 1\r\nPlatform=PC\r\n");
  EXPECT_TRUE(f.NoScratchLeft());

  // A read-only file in a read-only directory stays as it was.
  fs::permissions(ini, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  status = test::RunWithReadOnlyDirectory(
      f.dir.path() / "cur", [&] { return f.Write("Settings", "Mouse", " 0") ? 1 : 0; });
  ASSERT_EQ(status, 0);
  EXPECT_EQ(f.Get(), "[Settings]\r\nMouse= 1\r\nPlatform=PC\r\n");
  EXPECT_TRUE(f.NoScratchLeft());
}

// Keys set together land where one write after another would put them.
TEST(IniWriteAll, GivesWhatWritesOneByOneGive) {
  // Order matters, and Language comes twice so that the later value must win. From an empty file
  // the keys end up as OutDir, NewKey, Mouse, Language=B: each new key goes directly under the
  // header, above those added before it, while the second Language replaces the first in place.
  const shell::IniValues values = {{"Language", "G"},
                                   {"Mouse", " 1"},
                                   {"NewKey", "x"},
                                   {"Language", "B"},
                                   {"OutDir", "D:\\OUT\\"}};
  for (const std::string& before :
       {""s, "; top\r\n[Settings]\r\nMouse=0 ; c\r\n\r\nLanguage=E\r\n[Other]\r\nx=1"s,
        "[Other]\r\nMouse=0\r\n[ settings ]\nOutDir=C:\\\n[Settings]\r\nMouse=2\r\n"s}) {
    SCOPED_TRACE(before);
    std::string oneByOne;
    {
      IniFixture one;  // each fixture is the current directory while it lives
      one.Put(before);
      for (const auto& [key, value] : values) EXPECT_TRUE(one.Write("Settings", key, value));
      oneByOne = one.Get();
    }
    IniFixture all;
    all.Put(before);
    EXPECT_TRUE(shell::IniWriteAll(all.h.machine, all.c, "ZUB98DOS.INI", "Settings", values));
    EXPECT_EQ(all.Get(), oneByOne);
    EXPECT_TRUE(all.NoScratchLeft());
  }
}

// A save the disk refuses says why, leaves the file and keeps the values in force
// for the run; the next save that works writes them and they are no longer held.
TEST(IniWriteAll, ValuesThatCannotBeSavedStayInForce) {
  IniFixture f;
  const std::string before = "[Settings]\r\nPlatform=PC\r\nMouse=0\r\n";
  f.Put(before);
  // The long second value makes the save exceed the limit, so the short Mouse value must stay out
  // of the file as well.
  const shell::IniValues values = {{"Mouse", " 1"}, {"ViewTypSearch", std::string(500, 'x')}};
  // Each check has its own exit code, because a failed EXPECT inside the child would not be
  // counted in the parent.
  const int status = test::RunWithFileSizeLimit(64, [&] {
    std::string reason;
    if (shell::IniWriteAll(f.h.machine, f.c, "ZUB98DOS.INI", "Settings", values, &reason)) return 1;
    if (reason != std::strerror(EFBIG)) return 2;
    if (f.Get() != before || !f.NoScratchLeft()) return 3;
    // A held value comes back as passed, with its blank, whereas one read from the file would be
    // trimmed. Platform was not in the batch and still comes from the file.
    if (f.Read("Settings", "Mouse") != " 1" || f.Read("Settings", "Platform") != "PC") return 4;
    return 0;
  });
  EXPECT_EQ(status, 0);

  // What the child held is gone with it, so the parent sets up a held value by hand. The map's key
  // is the section and the key in lower case, joined by a newline; the read below must fold case
  // and trim blanks to find it.
  f.h.machine.unsavedSettings["settings\nmouse"] = " 1";
  EXPECT_EQ(f.Read("SETTINGS", " mouse"), " 1");
  EXPECT_TRUE(f.Write("Settings", "Mouse", " 2"));
  EXPECT_TRUE(f.h.machine.unsavedSettings.empty());
  EXPECT_EQ(f.Read("Settings", "Mouse"), "2");
}

// A value that would add lines to the file (a key taken from a planted module,
// say) is not written; the file stays as it was and the values stay in force.
TEST(IniWriteAll, ValueWithAControlCharacterIsNotWritten) {
  // Written as it is, the first value would become three lines, the second of them opening a
  // section [Other].
  for (const std::string& bad : {"GB\r\n[Other]\r\nx=1"s, "GB\ntouch pwned"s, "a\x1b[2Jb"s}) {
    SCOPED_TRACE(bad);
    IniFixture f;
    const std::string before = "[Settings]\r\nPlatform=PC\r\n";
    f.Put(before);
    std::string reason;
    // One bad value refuses the whole batch: Mouse is acceptable but is not written either, only
    // held.
    EXPECT_FALSE(shell::IniWriteAll(f.h.machine, f.c, "ZUB98DOS.INI", "Settings",
                                    {{"Mouse", " 1"}, {"Platform", bad}}, &reason));
    // The reason names the key and leaves out the value, so the control characters do not reach
    // whatever shows the message.
    EXPECT_EQ(reason, "the value of Platform holds a control character");
    EXPECT_EQ(f.Get(), before);
    EXPECT_EQ(f.Read("Settings", "Mouse"), " 1");
    EXPECT_TRUE(f.NoScratchLeft());
  }
}

}  // namespace
}  // namespace zub
