#include "shell/main_program.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "support/test_support.h"

namespace zub {
namespace {

TEST(ExitScreen, PrintsIn80By25AndDeletesTheWorkFiles) {
  test::TempDir dir;
  test::HeadlessMachine h;
  console::SetTextMode(h.machine, 50);
  console::Cycle c;
  c.WorkDir = dir.path().string() + "/";
  for (const char* name : shell::kWorkFiles) dir.write(name, "x");
  dir.write("index.tmp", "cache");
  shell::ExitScreen(h.machine, c);
  EXPECT_EQ(console::ScreenRows(h.machine), 25);
  EXPECT_EQ(h.Row(1).rfind("Thank you for using ZUB98-DOS v1.1 (", 0), 0u);
  EXPECT_EQ(h.Row(10).rfind("Did you find a bug", 0), 0u);
  for (const char* name : shell::kWorkFiles) EXPECT_FALSE(std::filesystem::exists(dir.path() / name));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "index.tmp"));
}

}  // namespace
}  // namespace zub
