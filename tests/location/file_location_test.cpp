/*
 * Checks how a file name is turned into the path of an existing file, and what the user sees when
 * there is none. FindFile works in place: it rewrites the name, sets notFound and puts the search
 * entries of the cycle into their stored form. The value of notFound on entry matters, since 0
 * searches quietly and 1 brings up the error prompt when the file is missing. The tests for it run
 * in a temporary directory tree with a headless machine, whose queued keys answer the prompt. The
 * smaller helpers for existence, deletion and the closing backslash are tested directly.
 */
#include "location/file_location.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "console/program_exit.h"
#include "support/test_support.h"

namespace zub {
namespace {

namespace fs = std::filesystem;
using location::FileExists;
using location::FindFile;
using location::WithBackslash;

// A tree with a current directory "cur" under "top", and two search directories
// beside it.
struct SearchTree {
  test::TempDir dir;
  test::HeadlessMachine h;
  state::Cycle c;
  // Optional, because the directory must exist before it can be entered. As the last member it is
  // destroyed first, before the temporary tree is removed.
  std::optional<test::ScopedCwd> cwd;

  SearchTree() {
    fs::create_directories(dir.path() / "top" / "cur");
    fs::create_directories(dir.path() / "a");
    fs::create_directories(dir.path() / "b");
    cwd.emplace(dir.path() / "top" / "cur");
  }
  // The name is taken by value, so the caller's string stays as it was and the result is the
  // changed copy, empty when nothing was found.
  std::string Find(std::string name, int& notFound) {
    FindFile(h.machine, c, name, notFound);
    return name;
  }
};

TEST(FindFile, SearchOrderAndFoundPath) {
  struct Case {
    const char* what;
    std::vector<std::string> files;  // relative to the temporary directory
    // These become SearchPaths[1] to [5]; entry 0 is not a search directory.
    std::array<std::string, 5> paths;
    std::string expected;  // relative to the temporary directory, "" for not found,
                           // or a path beginning with "=" taken literally
  };
  const std::vector<Case> cases = {
      {"current directory first, as the bare name",
       {"top/cur/f.zbm", "a/f.zbm"},
       {".", "A_DIR", "", "", ""},
       "=f.zbm"},
      {"entry 1 '.' gives the bare name", {"top/cur/f.zbm"}, {".", "", "", "", ""}, "=f.zbm"},
      {"parent through '..'", {"top/f.zbm"}, {".", "..", "", "", ""}, "=..\\f.zbm"},
      {"entry 2 wins over entry 3",
       {"a/f.zbm", "b/f.zbm"},
       {"", "A_DIR", "B_DIR", "", ""},
       "a/f.zbm"},
      {"entry 5 is searched", {"b/f.zbm"}, {"", "", "", "", "B_DIR"}, "b/f.zbm"},
      {"missing everywhere", {"a/other.zbm"}, {"A_DIR", "B_DIR", ".", "..", ""}, ""},
      {"letter case of the name does not matter",
       {"a/F.ZBM"},
       {"A_DIR", "", "", "", ""},
       "a/F.ZBM"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SearchTree t;
    for (const auto& f : k.files) t.dir.write(f, "data");
    for (size_t i = 0; i < 5; ++i) {
      std::string p = k.paths[i];
      // The real path is known only once the tree exists, so the table holds placeholders.
      if (p == "A_DIR") p = t.dir.file("a");
      if (p == "B_DIR") p = t.dir.file("b");
      t.c.SearchPaths[i + 1] = p;
    }
    int notFound = 0;
    std::string found = t.Find("f.zbm", notFound);
    if (k.expected.empty()) {
      EXPECT_EQ(found, "");
      EXPECT_EQ(notFound, 1);
    } else if (k.expected[0] == '=') {
      EXPECT_EQ(found, k.expected.substr(1));
      EXPECT_EQ(notFound, 0);
    } else {
      ASSERT_EQ(notFound, 0);
      // Compares the files themselves and not their spelling, so the case and the kind of slash in
      // the found path do not matter.
      EXPECT_TRUE(fs::equivalent(*platform::ToHostPath(t.h.machine.drives, found),
                                 t.dir.path() / k.expected))
          << found;
    }
    // With notFound at 0 on entry even a failed search shows no message.
    EXPECT_EQ(t.h.Text().find("hasn't been found"), std::string::npos);
  }
}

// An empty entry stays empty, the current directory, and never becomes "\\", the
// root, which a save would then store.
TEST(FindFile, SearchEntriesKeepTheirBackslash) {
  SearchTree t;
  // Entry 0 is expected to come back empty whatever it held, and "..\\" must not get a second
  // backslash.
  t.c.SearchPaths = {"junk", ".", "..\\", "", "X", ""};
  int notFound = 0;
  t.Find("nothing.here", notFound);
  std::array<std::string, 6> expected = {"", ".\\", "..\\", "", "X\\", ""};
  EXPECT_EQ(t.c.SearchPaths, expected);
}

TEST(FindFile, AbsoluteNameIsFoundOnlyAsGiven) {
  SearchTree t;
  std::string present = t.dir.write("a/f.zbm", "data");
  t.c.SearchPaths[1] = ".";
  int notFound = 0;
  EXPECT_EQ(t.Find(present, notFound), present);
  // Not there: no search directory may turn the absolute name into another file.
  std::string missing = t.dir.file("b/f.zbm");
  // The decoy lies exactly where joining the entry "." with the absolute name would lead, so a
  // search that joined them would find it.
  t.dir.write("top/cur/" + missing, "decoy");
  EXPECT_EQ(t.Find(missing, notFound), "");
  EXPECT_EQ(notFound, 1);
}

TEST(FindFile, SkipChangesNothing) {
  SearchTree t;
  t.c.SearchPaths = {"x", "a", "", "", "", ""};
  std::string name = "f.zbm";
  int notFound = 7;
  // The last argument asks for the skip. A normal call would empty entry 0 and turn "a" into
  // "a\\", so the unchanged entries show that nothing ran.
  FindFile(t.h.machine, t.c, name, notFound, 1);
  EXPECT_EQ(name, "f.zbm");
  EXPECT_EQ(notFound, 7);
  EXPECT_EQ(t.c.SearchPaths[0], "x");
  EXPECT_EQ(t.c.SearchPaths[1], "a");
}

TEST(FindFile, PromptAnsweredNoEndsOnAPlainScreen) {
  SearchTree t;
  // Starting with 50 rows makes the return to 25 visible.
  console::SetTextMode(t.h.machine, 50);
  t.h.backend.Keys("n");
  int notFound = 1;
  std::string name = "zub98dos.zbm";
  try {
    FindFile(t.h.machine, t.c, name, notFound);
    FAIL() << "the program should have ended";
  } catch (const console::ProgramExit& e) {
    EXPECT_EQ(e.code, 0);
  }
  EXPECT_EQ(console::ScreenRows(t.h.machine), 25);
  EXPECT_EQ(t.h.Text().find_first_not_of(" \n"), std::string::npos);
  EXPECT_EQ(console::CellAttribute(t.h.machine, 1, 1), 0x07);
}

TEST(FindFile, PromptShowsTheNameAndYesGoesOn) {
  SearchTree t;
  int notFound = 1;
  std::string name = "zub98dos.zbm";
  // No key is queued, so the prompt ends in an exception with its text still on the screen.
  EXPECT_THROW(FindFile(t.h.machine, t.c, name, notFound), platform::NoMoreInput);
  std::string screen = t.h.Text();
  EXPECT_NE(screen.find("*** ERROR - FILE NOT FOUND ***"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Press Y to attempt to continue or N"), std::string::npos) << screen;
  bool shown = false;
  for (int row = 1; row <= 25 && !shown; ++row) {
    size_t at =
        platform::ScreenRowBytes(t.h.machine.screen, row).find("File 'zub98dos.zbm' hasn't been");
    if (at == std::string::npos) continue;
    shown = true;
    // The position found counts from 0 and screen columns from 1.
    EXPECT_EQ(console::CellAttribute(t.h.machine, row, static_cast<int>(at) + 1), 0x4E);
  }
  EXPECT_TRUE(shown) << screen;

  SearchTree again;
  again.h.backend.Keys("y");
  notFound = 1;
  name = "zub98dos.zbm";
  // After "y" the call returns normally, but the file is still missing: the caller gets an empty
  // name and notFound stays 1.
  FindFile(again.h.machine, again.c, name, notFound);
  EXPECT_EQ(name, "");
  EXPECT_EQ(notFound, 1);
}

TEST(FileExists, ZeroLengthCountsAsMissingAndIsRemoved) {
  test::TempDir dir;
  const platform::DriveMap drives;
  std::string empty = dir.write("empty.zbm", "");
  std::string full = dir.write("full.zbm", "x");
  fs::create_directory(dir.path() / "sub");
  EXPECT_FALSE(FileExists(drives, empty));
  // The question itself deletes the empty file, so asking has a side effect on the disk.
  EXPECT_FALSE(fs::exists(empty));
  EXPECT_TRUE(FileExists(drives, full));
  EXPECT_FALSE(FileExists(drives, ""));
  EXPECT_FALSE(FileExists(drives, dir.file("sub")));
  // A missing file, also on a drive that is not ready, is absent and not created.
  EXPECT_FALSE(FileExists(drives, dir.file("missing.zbm")));
  EXPECT_FALSE(fs::exists(dir.path() / "missing.zbm"));
  // Makes sure that Q really has no directory behind it, or the next check would prove nothing.
  ASSERT_FALSE(drives.Root('Q'));
  EXPECT_FALSE(FileExists(drives, "Q:\\ZUB98DOS.INI"));
}

TEST(FileExists, DeleteIfExistsRemovesOnlyFiles) {
  test::TempDir dir;
  const platform::DriveMap drives;
  std::string full = dir.write("full.zbm", "x");
  fs::create_directory(dir.path() / "sub");
  location::DeleteIfExists(drives, full);
  // Neither a directory nor a missing file may be removed or raise an error.
  location::DeleteIfExists(drives, dir.file("sub"));
  location::DeleteIfExists(drives, dir.file("missing"));
  EXPECT_FALSE(fs::exists(full));
  EXPECT_TRUE(fs::is_directory(dir.path() / "sub"));
}

TEST(WithBackslash, AddsOneWhenMissing) {
  // An empty text becomes the root here, which is why FindFile has to leave empty search entries
  // alone.
  EXPECT_EQ(WithBackslash(""), "\\");
  EXPECT_EQ(WithBackslash("ZUB_OUT"), "ZUB_OUT\\");
  EXPECT_EQ(WithBackslash("ZUB_OUT\\"), "ZUB_OUT\\");
  EXPECT_EQ(WithBackslash("C:\\"), "C:\\");
}

}  // namespace
}  // namespace zub
