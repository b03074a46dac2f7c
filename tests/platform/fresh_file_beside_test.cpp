// A file's new contents streamed into a fresh file beside it: read back as
// written, renamed over the file only when asked, removed otherwise.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/atomic_replace.h"
#include "platform/files.h"
#include "support/restricted_child.h"
#include "support/test_support.h"

namespace zub::platform {
namespace {

namespace fs = std::filesystem;

void Put(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

std::string Get(const fs::path& path) { return ReadWholeHostFile(path).value_or("(none)"); }

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Short pieces that stay in the buffer and long ones that pass it, in turns:
// every byte reads back where it was written, and the target gets them all.
TEST(FreshFileBeside, PiecesOfEverySizeReadBackAndReplaceTheTarget) {
  test::TempDir dir;
  const fs::path target = dir.path() / "module.zbm";
  Put(target, "old");
  ::chmod(target.c_str(), 0640);
  auto fresh = FreshFileBeside::Create(target);
  ASSERT_TRUE(fresh);
  std::string expected;
  const size_t sizes[] = {7, size_t{3} << 20, 1, (size_t{1} << 20) - 3, 5, size_t{1} << 20, 2};
  for (size_t k = 0; k < std::size(sizes); ++k) {
    std::string piece(sizes[k], static_cast<char>('a' + k));
    piece.front() = '<';
    fresh->Write(piece);
    expected += piece;
  }
  EXPECT_EQ(fresh->Size(), static_cast<int64_t>(expected.size()));
  std::string back(expected.size(), '\0');
  ASSERT_EQ(fresh->ReadAt(0, back.data(), back.size()), back.size());
  EXPECT_TRUE(back == expected);
  fresh->Write("tail");  // written after a read back, it follows the rest
  expected += "tail";
  EXPECT_EQ(Get(target), "old");  // nothing replaced yet

  ASSERT_TRUE(fresh->ReplaceTarget());
  EXPECT_TRUE(Get(target) == expected);
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"module.zbm"});
}

TEST(FreshFileBeside, DroppedItLeavesTheTargetAndNoFileBehind) {
  test::TempDir dir;
  const fs::path target = dir.path() / "module.zbm";
  Put(target, "old");
  {
    auto fresh = FreshFileBeside::Create(target);
    ASSERT_TRUE(fresh);
    auto moved = std::move(*fresh);  // a moved file is removed once, by its new owner
    moved.Write(std::string(size_t{2} << 20, 'x'));
    EXPECT_EQ(Names(dir.path()).size(), 2u);
  }
  EXPECT_EQ(Get(target), "old");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"module.zbm"});
}

// A write the file refuses (the file-size limit) is sticky: the target stays
// as it was, the reason is given, and the fresh file is gone.
TEST(FreshFileBeside, ARefusedWriteLeavesTheTargetAsItWas) {
  test::TempDir dir;
  const fs::path target = dir.path() / "module.zbm";
  Put(target, "old");
  const int status = test::RunWithFileSizeLimit(size_t{1} << 20, [&] {
    auto fresh = FreshFileBeside::Create(target);
    if (!fresh) return 1;
    for (int k = 0; k < 3; ++k) fresh->Write(std::string(size_t{700} << 10, 'x'));
    std::string reason;
    if (fresh->ReplaceTarget(&reason)) return 2;
    return reason.empty() ? 3 : 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Get(target), "old");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"module.zbm"});
}

}  // namespace
}  // namespace zub::platform
