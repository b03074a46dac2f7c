// Mistakes in the source are reported with file and line, and nothing is written.
#include <gtest/gtest.h>

#include <filesystem>

#include "tools/pack_helpers.h"

namespace zub {
namespace {

namespace fs = std::filesystem;

// Carries the issue keys, such as compdate, whose absence is itself a mistake in an index module,
// so that the mistake looked for is the one in g.game.
const char* const kIndexModule =
    "kind: index\nfile: index.zbm\ncompdate: 1.1.98\nissue-en: I\nissue-de: A\n"
    "short-en: S\nshort-de: K\n";

TEST(ZbmpackErrors, GameMistakesNameFileAndLine) {
  struct Case {
    const char* game;
    const char* message;  // after "<path of g.game>:"
  };
  const Case cases[] = {
      {"name: G\nlanguage: both\n=== a\ntype: txt\n", "4: unknown cheat type 'txt'"},
      {"name: G\nlanguage: both\n=== a\ntype: text\ntitle: T\n", "3: a text cheat needs a body"},
      {"name: G\nname: H\n", "2: key 'name' given twice (first at line 1)"},
      {"name: G \xE2\x82\xAC\n",
       "1: the character '\xE2\x82\xAC' (U+20AC) does not exist in code page 437"},
      {"name: G\nlanguage: both\n=== a\ntype: link\ntitle: \xE2\x99\xAA\nurl: u\n",  // CP437 13
       "5: the character of code 13 cannot be used"},
      {"name: G\nlanguage: both\n=== a\ntype: binary\nfolder: nothere\n", "3: the folder "},
      {"name: G\nlanguage: both\n=== a\ntype: link\ntitel: T\nurl: u\n", "5: unknown key 'titel'"},
      {"name: G\nlanguage: both\n=== a\ntype: link\nlanguage: X\nurl: u\n",
       "5: cheat language 'x' must be E, G, B, M or none"},
      {"name: G\nlanguage: both\n=== a\ntype: link\n---\nbody\n",
       "5: only text, note and scroll cheats have a body"},
      {"name: G\nlanguage: klingon\n=== a\ntype: link\nurl: u\n",
       "2: entry language 'klingon' must be english, german or both"},
      {"name: G\nlanguage: both\n=== a\ntype: text\nmember: same\n---\nx\n=== b\ntype: text\n"
       "member: SAME\n---\ny\n",
       "8: member name 'SAME' is already used at "},
      {"name: G\nlanguage: both\nthis is no header\n", "3: expected 'key: value'"},
      {"name: G\nlanguage: both\n", " the game has no cheat"},  // the file as a whole
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.game);
    test::TempDir d;
    d.write("m/module.txt", kIndexModule);
    std::string game = d.write("m/g.game", c.game);
    auto run = test::RunZbmpack("--module " + d.file("m") + " -o " + d.file("out"));
    EXPECT_EQ(run.status, 1);
    // All messages but the last go on with a line number after the colon. The last goes on with a
    // blank, because a game without cheats has no line to blame.
    EXPECT_NE(run.output.find(game + ":" + c.message), std::string::npos) << run.output;
    // The output folder must not even be created, so a failed run leaves no half-built module
    // behind.
    EXPECT_FALSE(fs::exists(d.path() / "out"));
  }
}

TEST(ZbmpackErrors, EveryBrokenModuleOfATreeIsReportedAndNothingIsWritten) {
  test::TempDir d;
  d.write("src/systems.txt", "=== PC\nindex: index.zbm\n");
  d.write("src/pc/module.txt", "kind: index\nfile: index.zbm\n");  // issue texts missing
  d.write("src/u/module.txt", "kind: user\nfile: mine.zbm\n");
  d.write("src/news/module.txt", "kind: news\nfile: news.zbm\n");
  d.write("src/news/menu.txt", "~E\nHello|hello\n");
  // One run has to collect the mistakes of all three modules instead of stopping at the first,
  // which the count of 3 below checks.
  auto run = test::RunZbmpack(d.file("src") + " -o " + d.file("out"));
  EXPECT_EQ(run.status, 1);
  for (std::string expected :
       {d.file("src/pc/module.txt") + ": missing key 'compdate'",
        d.file("src/u/module.txt") + ":2: a user module's file name is user*.zbm",
        d.file("src/news/menu.txt") + ":2: no file texts/hello.txt"}) {
    EXPECT_NE(run.output.find(expected), std::string::npos) << expected << " in\n" << run.output;
  }
  EXPECT_NE(run.output.find("3 mistakes in the source; nothing written"), std::string::npos);
  EXPECT_FALSE(fs::exists(d.path() / "out"));
}

TEST(ZbmpackErrors, CommandLineMistakesAndHelp) {
  auto help = test::RunZbmpack("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("Usage:"), std::string::npos);
  // Exit status 64 marks a command line that cannot be used; mistakes found in the source give 1.
  EXPECT_EQ(test::RunZbmpack("--frobnicate").status, 64);
  EXPECT_EQ(test::RunZbmpack("/nonexistent").status, 64);  // no -o
  // With -o given the command line is complete, so the run gets as far as the source folder and
  // fails there with 1.
  auto missing = test::RunZbmpack("/nonexistent/tree -o /tmp/x-never-written");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.output.find("/nonexistent/tree: not a folder"), std::string::npos);
}

}  // namespace
}  // namespace zub
