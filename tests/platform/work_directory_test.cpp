#include "platform/work_directory.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/cleanup_registry.h"
#include "platform/files.h"
#include "support/test_support.h"

namespace zub {
namespace {

namespace fs = std::filesystem;
using namespace platform;

// The folders of copies that no longer run go at the next start; those of
// running copies, links and other names stay.
TEST(WorkDirectory, OwnFolderIsMadeAndStaleOnesOfEndedCopiesGo) {
  test::TempDir dir;
  const fs::path work = dir.path() / "~ZUB_DOS.TMP";
  dir.write("~ZUB_DOS.TMP/~ZUB_11.TMP/~zub.lck", "");         // lock free: ended
  dir.write("~ZUB_DOS.TMP/~ZUB_12.TMP/~zub.lck", "");         // lock held: running
  dir.write("~ZUB_DOS.TMP/~ZUB_999999999.TMP/12", "member");  // no lock, no such process
  dir.write("~ZUB_DOS.TMP/~ZUB_1.TMP/x", "");                 // no lock, process 1 runs
  dir.write("~ZUB_DOS.TMP/index.tmp", "cache");
  dir.write("elsewhere/~zub.lck", "");
  fs::create_directory_symlink(dir.path() / "elsewhere", work / "~ZUB_13.TMP");
  int held = ::open((work / "~ZUB_12.TMP" / "~zub.lck").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  std::string problem;
  auto own = OpenWorkDirectory(test::HostDrives(), ToDosPath(test::HostDrives(), work) + "\\",
                               {"~zub_vw.tmp"}, &problem);
  ASSERT_TRUE(own) << problem;
  EXPECT_EQ(
      *own,
      ToDosPath(test::HostDrives(), work / ("~ZUB_" + std::to_string(::getpid()) + ".TMP")) + "\\");
  EXPECT_EQ(
      OpenWorkDirectory(test::HostDrives(), ToDosPath(test::HostDrives(), work), {}, &problem),
      own);  // once per run
  EXPECT_EQ(fs::status(*ToHostPath(test::HostDrives(), *own)).permissions(), fs::perms::owner_all);
  for (const char* gone : {"~ZUB_11.TMP", "~ZUB_999999999.TMP"})
    EXPECT_FALSE(fs::exists(work / gone)) << gone;
  for (const char* kept : {"~ZUB_12.TMP", "~ZUB_1.TMP", "~ZUB_13.TMP", "index.tmp"}) {
    EXPECT_TRUE(fs::exists(fs::symlink_status(work / kept))) << kept;
  }
  EXPECT_TRUE(fs::exists(dir.path() / "elsewhere" / "~zub.lck"));
  ::close(held);

  // A file made under a scratch name goes with the folder, even on a signal.
  auto scratch = File::Open(test::HostDrives(), *own + "~zub_vw.tmp", OpenMode::NewScratch);
  ASSERT_TRUE(scratch);
  EXPECT_EQ(fs::status(*ToHostPath(test::HostDrives(), *own + "~zub_vw.tmp")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_TRUE(scratch->Close());
  cleanup::RunNow();
  EXPECT_FALSE(fs::exists(*ToHostPath(test::HostDrives(), *own)));

  fs::create_directories(*ToHostPath(test::HostDrives(), *own));
  CloseWorkDirectory();
  EXPECT_FALSE(fs::exists(*ToHostPath(test::HostDrives(), *own)));
  EXPECT_TRUE(fs::exists(work / "index.tmp"));
}

}  // namespace
}  // namespace zub
