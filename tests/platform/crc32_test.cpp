// CRC-32 of memory: every implementation gives what the bytewise reference gives.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/crc32_clmul.h"
#include "platform/crc32_table.h"
#include "support/crc32_reference.h"
#include "support/test_support.h"

namespace zub::platform {
namespace {

TEST(Crc32Update, EveryWayEqualsBytewiseAtRandomLengthsAndAlignments) {
  EXPECT_EQ(CrcTable()[1], 0x77073096u);
  const std::string data = test::RandomBytes(5000, 2);
  const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
  std::mt19937 gen(7);
  for (int round = 0; round < 2000; ++round) {
    size_t offset = gen() % 16;
    size_t n = round < 300 ? round : gen() % (data.size() - offset);
    uint32_t initial = static_cast<uint32_t>(gen());
    uint32_t expected = test::Crc32UpdateBytewise(initial, bytes + offset, n);
    ASSERT_EQ(Crc32UpdateSliced(initial, bytes + offset, n), expected) << offset << " " << n;
    ASSERT_EQ(Crc32Update(initial, bytes + offset, n), expected) << offset << " " << n;
    size_t folded = 0;
    uint32_t head = Crc32UpdateClmul(initial, bytes + offset, n, &folded);
    ASSERT_EQ(test::Crc32UpdateBytewise(head, bytes + offset + folded, n - folded), expected);
    if (ClmulAvailable() && n >= 64) {
      ASSERT_EQ(folded, n & ~size_t{15});
    }
  }
}

}  // namespace
}  // namespace zub::platform
