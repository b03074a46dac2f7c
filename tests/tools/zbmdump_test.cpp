// zbmdump run on modules made by the module writer.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "support/test_support.h"
#include "writer/module_writer.h"

namespace zub {
namespace {

using writer::MakeEntryRecord;
using writer::ModuleWriter;

struct ToolRun {
  int status;
  std::string out;
};

ToolRun Dump(const std::string& args) {
  const std::string tool = std::string(ZUB_BINARY_DIR) + "/zbmdump";
  if (!std::filesystem::exists(tool)) return {-1, "zbmdump is not built"};
  ToolRun run{0, ""};
  FILE* p = popen((tool + " " + args + " 2>&1").c_str(), "r");
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) run.out.append(buffer, n);
  run.status = WEXITSTATUS(pclose(p));
  return run;
}

class ZbmdumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ModuleWriter w(std::string("Rar!\x1a\x07\x00", 7) + "rest of the archive");
    w.AddLines("[System]", {"PSX"});
    position = w.AddCheatList({{"", "tips", "Tipps", "Tips", "1", "0", "B",
                                "Gr\xFC\xE1"
                                "e",
                                "Hello"}});
    w.AddText("tips", "~E\r\nPress \x84.\r\n");
    w.AddIndex(
        "index",
        {MakeEntryRecord({.name = "Game \xE4", .cheatListPosition = position, .cheats = 1})});
    w.AddPacked("\xE1news", 4);
    w.AddEntry("tips", 1, 1);
    path = "'" + dir.file("user1.zbm") + "'";
    w.WriteTo(dir.file("user1.zbm"));
    if (Dump("--help").status == -1) GTEST_SKIP() << "zbmdump is not built";
  }
  test::TempDir dir;
  std::string path;
  int32_t position = 0;
};

TEST_F(ZbmdumpTest, DirectoryNamesEveryKindOfEntry) {
  ToolRun run = Dump(path);
  EXPECT_EQ(run.status, 0) << run.out;
  for (const char* expected :
       {"archive part: a RAR archive", "module magic entry", "platform of a user module: \"PSX\"",
        "index: 1 records", "ßnews", "packed in the archive part as file \"4\"",
        "hidden by an earlier entry", "closing entry"}) {
    EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\n" << run.out;
  }
}

TEST_F(ZbmdumpTest, MembersAndCheatsInUtf8) {
  ToolRun index = Dump(path + " --index");
  EXPECT_NE(index.out.find("Game ä"), std::string::npos) << index.out;  // translated, UTF-8
  ToolRun cheats = Dump(path + " --record 0");
  EXPECT_EQ(cheats.status, 0) << cheats.out;
  EXPECT_NE(cheats.out.find("description G Grüße"), std::string::npos) << cheats.out;
  EXPECT_NE(cheats.out.find("type          1 (text)"), std::string::npos) << cheats.out;
  EXPECT_EQ(Dump(path + " --cheats " + std::to_string(position)).out,
            cheats.out.substr(cheats.out.find("cheat list")));
  ToolRun text = Dump(path + " --text TIPS");
  EXPECT_EQ(text.out, "~E\nPress ä.\n");
}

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
    ToolRun run = Dump(c.args);
    EXPECT_EQ(run.status, c.status) << c.args << "\n" << run.out;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << c.args << "\n" << run.out;
  }
}

}  // namespace
}  // namespace zub
