// Renaming over a file gives its descriptor to the background closer: the
// rename is done at once, and the old file is closed soon after.
#include "platform/background_close.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/files.h"
#include "support/test_support.h"

namespace zub::platform {
namespace {

TEST(BackgroundClose, ReplacedFileIsClosedAfterTheRename) {
  test::TempDir dir;
  const std::string old = dir.write("target", std::string(1 << 20, 'o'));
  const std::string fresh = dir.write("fresh", "new");
  const int before = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(before, 0);
  ::close(before);
  ASSERT_TRUE(RenameHostFile(fresh, old));
  EXPECT_EQ(dir.read("target"), "new");
  WaitForBackgroundCloses();
  // The replaced file's descriptor, the lowest free one while it was held, is
  // free again.
  const int after = ::open("/dev/null", O_RDONLY);
  EXPECT_EQ(after, before);
  ::close(after);
}

}  // namespace
}  // namespace zub::platform
