// Work on the background thread: a file replaced by a rename is closed after
// the rename is done, and work given runs in order.
#include "platform/background_work.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

#include "platform/files.h"
#include "support/test_support.h"

namespace zub::platform {
namespace {

TEST(BackgroundWork, ReplacedFileIsClosedAfterTheRename) {
  test::TempDir dir;
  const std::string old = dir.write("target", std::string(1 << 20, 'o'));
  const std::string fresh = dir.write("fresh", "new");
  const int before = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(before, 0);
  ::close(before);
  ASSERT_TRUE(RenameHostFile(fresh, old));
  EXPECT_EQ(dir.read("target"), "new");
  WaitForBackgroundWork();
  // The replaced file's descriptor, the lowest free one while it was held, is
  // free again.
  const int after = ::open("/dev/null", O_RDONLY);
  EXPECT_EQ(after, before);
  ::close(after);
}

TEST(BackgroundWork, RunsInOrderAndIsDoneWhenWaitedFor) {
  std::vector<int> done;
  for (int k = 0; k < 5; ++k) RunInBackground([&done, k] { done.push_back(k); });
  WaitForBackgroundWork();
  EXPECT_EQ(done, (std::vector<int>{0, 1, 2, 3, 4}));
}

}  // namespace
}  // namespace zub::platform
