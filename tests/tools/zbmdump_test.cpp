// zbmdump run on modules made by the module writer.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_support.h"
#include "tools/pack_helpers.h"
#include "writer/module_writer.h"

namespace zub {
namespace {

using writer::MakeEntryRecord;
using writer::ModuleWriter;

// Appends args to the command line as they stand, so a caller has to quote its own paths, as the
// fixture does with path.
test::CommandResult Dump(const std::string& args) {
  return test::RunHost(test::ToolPath("zbmdump") + " " + args);
}

// Builds a fresh module for each test. The reports are compared with fixed texts, so a changed
// entry here needs the matching expectation below changed too.
class ZbmdumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The length 7 is given because the signature ends in a zero byte; without it the string would
    // stop after 6 bytes.
    ModuleWriter w(std::string("Rar!\x1a\x07\x00", 7) + "rest of the archive");
    w.AddLines("[System]", {"PSX"});
    // The list is added before the index because the index record has to carry the position
    // returned here. The literal is split after \xE1, since the following e would otherwise be
    // read as part of the hex escape.
    position = w.AddCheatList({{"", "tips", "Tipps", "Tips", "1", "0", "B",
                                "Gr\xFC\xE1"
                                "e",
                                "Hello"}});
    w.AddText("tips", "~E\r\nPress \x84.\r\n");
    w.AddIndex(
        "index",
        {MakeEntryRecord({.name = "Game \xE4", .cheatListPosition = position, .cheats = 1})});
    w.AddPacked("\xE1news", 4);
    // Repeats the name of the text member above, which makes this the entry reported as hidden by
    // an earlier one.
    w.AddEntry("tips", 1, 1);
    path = "'" + dir.file("user1.zbm") + "'";
    w.WriteTo(dir.file("user1.zbm"));
    if (!std::filesystem::exists(test::ToolPath("zbmdump"))) GTEST_SKIP() << "zbmdump is not built";
  }
  test::TempDir dir;
  std::string path;
  int32_t position = 0;
};

TEST_F(ZbmdumpTest, DirectoryNamesEveryKindOfEntry) {
  test::CommandResult run = Dump(path);
  EXPECT_EQ(run.status, 0) << run.output;
  for (const char* expected :
       {"archive part: a RAR archive", "module magic entry", "platform of a user module: \"PSX\"",
        "index: 1 records", "ßnews", "packed in the archive part as file \"4\"",
        "hidden by an earlier entry", "closing entry"}) {
    EXPECT_NE(run.output.find(expected), std::string::npos) << expected << "\n" << run.output;
  }
}

TEST_F(ZbmdumpTest, MembersAndCheatsInUtf8) {
  test::CommandResult index = Dump(path + " --index");
  EXPECT_NE(index.output.find("Game ä"), std::string::npos) << index.output;  // translated, UTF-8
  test::CommandResult cheats = Dump(path + " --record 0");
  EXPECT_EQ(cheats.status, 0) << cheats.output;
  EXPECT_NE(cheats.output.find("description G Grüße"), std::string::npos) << cheats.output;
  EXPECT_NE(cheats.output.find("type          1 (text)"), std::string::npos) << cheats.output;
  // A record's report ends with the same list that its position gives directly, so the tail from
  // "cheat list" on has to match exactly.
  EXPECT_EQ(Dump(path + " --cheats " + std::to_string(position)).output,
            cheats.output.substr(cheats.output.find("cheat list")));
  // TIPS finds the member tips, so case does not matter. The CR bytes are gone from the output and
  // byte 84 has become ä.
  test::CommandResult text = Dump(path + " --text TIPS");
  EXPECT_EQ(text.output, "~E\nPress ä.\n");
}

// Status 1 stands for something the module or file does not have, 64 for a command line that makes
// no sense. The message is checked too, so that one failure cannot pass for another.
TEST_F(ZbmdumpTest, ReportsWhatIsMissingAndWrongUse) {
  struct Case {
    std::string args;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {path + " --text nothing", 1, "no member \"nothing\""},
      {path + " --record 5", 1, "no record 5"},
      {path + " --cheats 99999 2", 1, "0 of 2 cheats read"},
      {path + " --cheats x", 64, "needs a position"},
      {path + " --bogus", 64, "unknown report"},
      {"", 64, "no module file given"},
      {"'" + dir.file("none.zbm") + "'", 1, "cannot open"},
      {"'" + dir.write("short.zbm", "abc") + "'", 1, "shorter than 8 bytes"},
  };
  for (const auto& c : cases) {
    test::CommandResult run = Dump(c.args);
    EXPECT_EQ(run.status, c.status) << c.args << "\n" << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.args << "\n" << run.output;
  }
}

}  // namespace
}  // namespace zub
