// CRC-32 over bytes in memory: the check value, the register carried across
// calls, and the byte table the old RAR ciphers use.
#include "platform/crc32_table.h"

#include <gtest/gtest.h>

#include <string>

namespace zub::platform {
namespace {

TEST(Crc32, CheckValueRegisterAcrossCallsAndTable) {
  EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);
  EXPECT_EQ(Crc32(""), 0u);
  const std::string text = "The quick brown fox jumps over the lazy dog";
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  for (size_t cut : {size_t{0}, size_t{1}, size_t{17}, text.size()}) {
    const uint32_t head = Crc32Update(0xFFFFFFFFu, bytes, cut);
    EXPECT_EQ(Crc32Update(head, bytes + cut, text.size() - cut) ^ 0xFFFFFFFFu, 0x414FA339u) << cut;
  }
  EXPECT_EQ(CrcTable()[1], 0x77073096u);
  EXPECT_EQ(CrcTable()[255], 0x2D02EF8Du);
}

}  // namespace
}  // namespace zub::platform
