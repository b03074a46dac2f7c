/*
 * Registers a folder, two files in it, one file beside it and a path that was never made, then
 * runs the cleanup by hand and checks what is left on disk.
 */
#include "platform/cleanup_registry.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace zub {
namespace {

namespace fs = std::filesystem;
using namespace platform;

TEST(CleanupRegistry, RemovesWhatIsNamedFilesBeforeTheirFolders) {
  test::TempDir dir;
  dir.write("own/a.tmp", "a");
  dir.write("own/b.tmp", "b");
  dir.write("kept.tmp", "k");
  // Plain registration order would reach this folder while a.tmp and b.tmp are still in it.
  const int folder = cleanup::RemoveOnExit(dir.path() / "own", true);
  const int a = cleanup::RemoveOnExit(dir.path() / "own" / "a.tmp");
  const int b = cleanup::RemoveOnExit(dir.path() / "own" / "b.tmp");
  const int kept = cleanup::RemoveOnExit(dir.path() / "kept.tmp");
  const int missing = cleanup::RemoveOnExit(dir.path() / "never-made");
  for (int slot : {folder, a, b, kept, missing}) EXPECT_GE(slot, 0);
  EXPECT_EQ(cleanup::RemoveOnExit(std::string(5000, 'x')), -1);  // too long for a slot
  cleanup::Forget(kept);
  cleanup::RunNow();
  EXPECT_FALSE(fs::exists(dir.path() / "own"));
  EXPECT_TRUE(fs::exists(dir.path() / "kept.tmp"));
  // kept is absent because its slot was given back before the run.
  for (int slot : {folder, a, b, missing}) cleanup::Forget(slot);
}

}  // namespace
}  // namespace zub
