// CRC-32 of stretches of files: check values, block edges, and the progress bar.
#include <gtest/gtest.h>

#include <random>

#include "console/console.h"
#include "modules/crc32.h"
#include "platform/crc32_table.h"
#include "platform/files.h"
#include "support/key_bytes.h"
#include "support/test_support.h"

namespace zub::modules {
namespace {

class FileCrcTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  test::HeadlessMachine hm;
  uint32_t Crc(const std::string& bytes, int64_t start = 1, int64_t count = -1,
               uint32_t initial = 0xFFFFFFFF) {
    return FileCrc32(hm.machine, dir.write("f.bin", bytes), start, count, initial, 0);
  }
};

TEST_F(FileCrcTest, CheckValuesAndStretches) {
  const std::string big = test::RandomBytes(3 * 16384 + 5, 1);
  const std::string block = big.substr(0, 16384);
  EXPECT_EQ(Crc("123456789"), 0xCBF43926u);
  EXPECT_EQ(Crc(""), 0u);
  EXPECT_EQ(Crc("123456789", 1, 0), 0u);
  EXPECT_EQ(Crc(block), platform::Crc32(block));  // one full block and an empty pass
  EXPECT_EQ(Crc(big), platform::Crc32(big));
  EXPECT_EQ(Crc("12123456789", 3), 0xCBF43926u);
  EXPECT_EQ(Crc(big, 16385, 16384), platform::Crc32(big.substr(16384, 16384)));
  // The register carries over: the second half continues the first.
  uint32_t first = Crc(big.substr(0, 20000));
  EXPECT_EQ(Crc(big, 20001, -1, first ^ 0xFFFFFFFF), platform::Crc32(big));
  // Quiet reads go in blocks of 1 MiB: stretches across and ending at their edges.
  const std::string huge = test::RandomBytes((1 << 20) * 2 + 17, 4);
  EXPECT_EQ(Crc(huge, 5), platform::Crc32(huge.substr(4)));
  EXPECT_EQ(Crc(huge, 1, 1 << 20), platform::Crc32(huge.substr(0, 1 << 20)));
  // Bytes past the end of the file do not count.
  EXPECT_EQ(Crc("123456789", 1, 100), 0xCBF43926u);
}

TEST_F(FileCrcTest, ProgressBarShowsShareDoneBeforeEachBlock) {
  std::string path = dir.write("f.bin", test::RandomBytes(4 * 16384, 3));
  console::Locate(hm.machine, 5, 1);
  console::Write(hm.machine, "Checking");
  EXPECT_EQ(FileCrc32(hm.machine, path, 1, -1, 0xFFFFFFFF, 1),
            platform::Crc32(*platform::ReadWholeFile(test::HostDrives(), path)));
  // The last pass is the empty one at 4 of 4 blocks: the bar is full.
  std::string row = platform::ScreenRowBytes(hm.machine.screen, 5);
  EXPECT_EQ(row.substr(0, 8), "Checking");
  EXPECT_EQ(row.substr(29, 30), std::string(30, '\xDB'));
}

TEST_F(FileCrcTest, EscStopsWithZero) {
  std::string path = dir.write("f.bin", test::RandomBytes(4 * 16384, 3));
  hm.backend.Key(test::KeyBytes(console::key::kEsc));
  console::Locate(hm.machine, 3, 1);
  EXPECT_EQ(FileCrc32(hm.machine, path, 1, -1, 0xFFFFFFFF, 1), 0u);
  // Stopped after the first block: nothing was done before it.
  EXPECT_EQ(platform::ScreenRowBytes(hm.machine.screen, 3).substr(29, 30), std::string(30, '\xB1'));
}

}  // namespace
}  // namespace zub::modules
