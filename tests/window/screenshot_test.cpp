#include "platform/window/screenshot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/window/png_file.h"
#include "support/test_support.h"

namespace zub::platform {
namespace {

// Each screenshot takes the next free number; an existing file or a link of
// that name is never written through.
TEST(Screenshot, TakesTheNextFreeNumberAndNeverWritesThroughALink) {
  test::TempDir dir;
  dir.write("zub98dos-1.png", "mine");
  std::filesystem::path outside = dir.path() / "outside";
  ASSERT_EQ(symlink(outside.c_str(), (dir.path() / "zub98dos-2.png").c_str()), 0);
  Picture picture{2, 1, {0xFF102030u, 0xFFFFFFFFu}};
  EXPECT_EQ(SaveScreenshot(dir.path().string(), picture), "zub98dos-3.png");
  EXPECT_EQ(SaveScreenshot(dir.path().string(), picture), "zub98dos-4.png");
  EXPECT_EQ(dir.read("zub98dos-1.png"), "mine");
  EXPECT_FALSE(std::filesystem::exists(outside));
  auto back = ReadPngFile(dir.file("zub98dos-3.png"));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, picture);
}

}  // namespace
}  // namespace zub::platform
