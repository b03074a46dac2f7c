// The program's side of external commands: output on the console at the cursor.
#include "modules/external_commands.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "support/test_support.h"
#include "writer/rar_writer.h"

namespace zub::modules {
namespace {

TEST(RunCommand, PrintsAtTheCursorOneLinePerLineAndHidesRedirectedOutput) {
  test::TempDir dir;
  test::HeadlessMachine hm;
  hm.machine.drives.Map('D', dir.path());
  state::Cycle cycle;
  console::SetTextMode(hm.machine, 25);
  console::Locate(hm.machine, 3, 5);
  console::Write(hm.machine, "at:");
  EXPECT_EQ(RunCommand(hm.machine, cycle, "echo first"), 0);
  EXPECT_EQ(RunCommand(hm.machine, cycle, "echo second>nul"), 0);
  EXPECT_EQ(RunCommand(hm.machine, cycle, "bogus"), 1);
  EXPECT_EQ(hm.Row(3).substr(0, 13), "    at:first ");
  EXPECT_EQ(hm.Row(4).substr(0, 24), "Bad command or file name");
  EXPECT_EQ(console::CursorRow(hm.machine), 5);

  // The text-member line: the password goes to the extractor and nowhere else.
  dir.write("m.zbm", writer::WriteRarArchive({{.name = "5", .data = "text"}}, "secret-password1"));
  std::string line =
      ExtractorName(hm.machine, cycle) + " e D:\\m.zbm 5 -o+ D:\\ -kb -psecret-password1";
  EXPECT_EQ(RunCommand(hm.machine, cycle, line), 0);
  EXPECT_EQ(dir.read("5"), "text");
  EXPECT_EQ(hm.Text().find("secret"), std::string::npos);
  EXPECT_NE(hm.Text().find("All OK"), std::string::npos);
}

// A path that starts like a switch still names its file, as a call's word.
TEST(RunCommand, PathsThatLookLikeSwitchesStayPaths) {
  struct Case {
    const char* path;
    const char* argument;
  };
  const Case cases[] = {{"/out/a.txt", "\\out/a.txt"},
                        {"-pfoo.zbm", ".\\-pfoo.zbm"},
                        {"C:\\-x\\", "C:\\-x\\"},
                        {"a-b", "a-b"},
                        {"", ""}};
  for (const Case& k : cases) EXPECT_EQ(PathArgument(k.path), k.argument) << k.path;

  test::TempDir dir;
  test::ScopedCwd cwd(dir.path());
  test::HeadlessMachine hm;
  state::Cycle cycle;
  dir.write("-pfoo.zbm", writer::WriteRarArchive({{.name = "7", .data = "seven"}}));
  const CommandCall call{.name = "unrar",
                         .args = {"e", PathArgument("-pfoo.zbm"), "7", PathArgument("-out/")}};
  EXPECT_EQ(RunCommand(hm.machine, cycle, call), 0) << hm.Text();
  EXPECT_EQ(dir.read("-out/7"), "seven");
}

}  // namespace
}  // namespace zub::modules
