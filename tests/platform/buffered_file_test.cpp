// The cache file's block buffering: what is read back is what was written, across
// block boundaries, evictions and a reopen.
#include "platform/buffered_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "support/restricted_child.h"
#include "support/test_support.h"

namespace zub::platform {
namespace {

TEST(BufferedFile, RandomRecordAccessMatchesAPlainCopy) {
  test::TempDir dir;
  const std::string path = dir.file("cache.tmp");
  // Larger than all blocks together, so blocks are evicted and read again.
  const size_t size = BufferedFile::kBlockSize * (BufferedFile::kBlockCount + 3) + 50;
  std::string model(size, '\0');
  std::mt19937 random(3);
  {
    auto f = BufferedFile::Open(test::HostDrives(), path, true);
    ASSERT_TRUE(f);
    for (int step = 0; step < 20000; ++step) {
      size_t at = random() % (size - 72);
      char record[72];
      if (random() % 2) {
        for (char& ch : record) ch = static_cast<char>(random());
        ASSERT_TRUE(f->WriteAt(static_cast<int64_t>(at), record, 72));
        model.replace(at, 72, record, 72);
      } else if (at + 72 <= static_cast<size_t>(f->Size())) {
        ASSERT_EQ(f->ReadAt(static_cast<int64_t>(at), record, 72), 72u);
        ASSERT_EQ(std::string(record, 72), model.substr(at, 72)) << "at " << at;
      }
    }
  }  // written back when it goes
  std::string onDisk = dir.read("cache.tmp");
  model.resize(onDisk.size());
  EXPECT_EQ(onDisk, model);
}

// Long runs read and written past the blocks, mixed with records through them
// (changed blocks not yet written back, blocks over the end of the file).
TEST(BufferedFile, ThroughAccessStaysInStepWithTheBlocks) {
  test::TempDir dir;
  const std::string path = dir.file("cache.tmp");
  const size_t size = BufferedFile::kBlockSize * (BufferedFile::kBlockCount + 3) + 50;
  std::string model;
  std::mt19937 random(5);
  {
    auto f = BufferedFile::Open(test::HostDrives(), path, true);
    ASSERT_TRUE(f);
    for (int step = 0; step < 4000; ++step) {
      const bool through = random() % 2;
      const size_t n = through ? 1 + random() % (BufferedFile::kBlockSize * 2) : 72;
      const size_t at = random() % (size - n);
      std::string bytes(n, '\0');
      if (random() % 2) {
        for (char& ch : bytes) ch = static_cast<char>(random());
        const auto offset = static_cast<int64_t>(at);
        ASSERT_TRUE(through ? f->WriteThrough(offset, bytes.data(), n)
                            : f->WriteAt(offset, bytes.data(), n));
        if (model.size() < at + n) model.resize(at + n, '\0');
        model.replace(at, n, bytes);
      } else if (at < model.size()) {
        const size_t want = std::min(n, model.size() - at);
        const auto offset = static_cast<int64_t>(at);
        ASSERT_EQ(
            through ? f->ReadThrough(offset, bytes.data(), n) : f->ReadAt(offset, bytes.data(), n),
            want);
        ASSERT_EQ(bytes.substr(0, want), model.substr(at, want)) << "at " << at;
      }
    }
  }
  EXPECT_EQ(dir.read("cache.tmp"), model);
}

TEST(BufferedFile, EndOfFileGapAndEmptying) {
  test::TempDir dir;
  const std::string path = dir.write("cache.tmp", "abc");
  auto f = BufferedFile::Open(test::HostDrives(), path);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Size(), 3);
  char buffer[8] = {};
  EXPECT_EQ(f->ReadAt(1, buffer, 8), 2u);  // short read at the end
  EXPECT_EQ(std::string(buffer, 2), "bc");
  EXPECT_EQ(f->ReadAt(3, buffer, 8), 0u);
  const int64_t far = BufferedFile::kBlockSize * 3 + 5;
  ASSERT_TRUE(f->WriteAt(far, "xy", 2));
  EXPECT_EQ(f->Size(), far + 2);
  f->Close();
  std::string bytes = dir.read("cache.tmp");
  ASSERT_EQ(bytes.size(), static_cast<size_t>(far + 2));
  EXPECT_EQ(bytes.substr(0, 3), "abc");
  EXPECT_EQ(bytes.substr(3, static_cast<size_t>(far) - 3), std::string(far - 3, '\0'));
  EXPECT_EQ(bytes.substr(static_cast<size_t>(far)), "xy");

  auto emptied = BufferedFile::Open(test::HostDrives(), path, true);
  ASSERT_TRUE(emptied);
  EXPECT_EQ(emptied->Size(), 0);
}

// A file that stops taking bytes (here at a size limit, as on a full disk): all
// that was written still reads back, across evictions, and Flush says it failed.
TEST(BufferedFile, BlocksTheFileRefusesStayReadable) {
  test::TempDir dir;
  const std::string path = dir.file("cache.tmp");
  const size_t blocks = BufferedFile::kBlockCount * 2;
  const int status = test::RunWithFileSizeLimit(BufferedFile::kBlockSize * 2, [&] {
    auto f = BufferedFile::Open(test::HostDrives(), path, true);
    if (!f) return 1;
    std::string block(BufferedFile::kBlockSize, '\0');
    for (size_t b = 0; b < blocks; ++b) {
      const auto at = static_cast<int64_t>(b * block.size());
      block.assign(block.size(), static_cast<char>('a' + b));
      // Refused once the limit is passed; the Flush below must say so.
      f->WriteAt(at, block.data(), block.size());
    }
    for (size_t b = 0; b < blocks; ++b) {
      const auto at = static_cast<int64_t>(b * block.size());
      if (f->ReadAt(at, block.data(), block.size()) != block.size()) return 2;
      if (block != std::string(block.size(), static_cast<char>('a' + b))) return 2;
    }
    if (f->Flush()) return 3;
    return f->WriteError().empty() ? 4 : 0;
  });
  EXPECT_EQ(status, 0);
}

// A long run written straight to the file is refused the same way, and the
// host's reason is kept for the error box.
TEST(BufferedFile, ARunWrittenThroughThatTheFileRefusesSaysWhy) {
  test::TempDir dir;
  const std::string path = dir.file("cache.tmp");
  const int status = test::RunWithFileSizeLimit(BufferedFile::kBlockSize, [&] {
    auto f = BufferedFile::Open(test::HostDrives(), path, true);
    if (!f) return 1;
    const std::string run(BufferedFile::kBlockSize * 2, 'r');
    if (f->WriteThrough(0, run.data(), run.size())) return 2;
    if (f->Flush()) return 3;
    return f->WriteError().empty() ? 4 : 0;
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace zub::platform
