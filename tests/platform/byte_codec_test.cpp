#include "platform/byte_codec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace zub::platform::bytes {
namespace {

// Fixed-width fields are least significant byte first, whatever the host.
TEST(ByteCodec, FixedWidthFieldsAreLittleEndian) {
  const std::string stored("\x01\x02\x03\x04\x05\x06\x07\x88", 8);
  EXPECT_EQ(Load16(Data(stored)), 0x0201u);
  EXPECT_EQ(Load32(Data(stored)), 0x04030201u);
  EXPECT_EQ(Load64(Data(stored)), 0x8807060504030201u);
  EXPECT_EQ(LoadSigned16(Data(stored) + 6), static_cast<int16_t>(0x8807));
  EXPECT_EQ(LoadSigned32(Data(std::string("\xFE\xFF\xFF\xFF"))), -2);

  std::string out;
  Append16(out, 0x0201);
  Append32(out, 0x06050403);
  Append64(out, 0x0E0D0C0B0A090807);
  EXPECT_EQ(out, std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E"));

  std::string fields(14, '\0');
  Store16(Data(fields), 0x0201);
  Store32(Data(fields) + 2, 0x06050403);
  Store64(Data(fields) + 6, 0x0E0D0C0B0A090807);
  EXPECT_EQ(fields, out);
}

TEST(ByteCodec, VarintsReadBackAsWrittenAtTheBoundariesOfTheirLength) {
  struct Case {
    uint64_t value;
    size_t length;
  } cases[] = {{0, 1},      {0x7F, 1},        {0x80, 2},       {0x3FFF, 2},
               {0x4000, 3}, {1ull << 63, 10}, {UINT64_MAX, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    std::string out;
    AppendVarint(out, c.value);
    ASSERT_EQ(out.size(), c.length);
    const uint8_t* p = Data(out);
    uint64_t v = 0;
    ASSERT_TRUE(GetVarint(p, Data(out) + out.size(), v));
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(p, Data(out) + out.size());
  }
}

// A varint cut short, or one that would not fit 64 bits, is refused and the
// read position stays where it was.
TEST(ByteCodec, VarintsThatEndEarlyOrOverflowAreRefused) {
  const std::string cases[] = {
      "",
      "\x80",
      "\xFF\xFF",
      std::string(9, '\xFF') + "\x02",   // a 65th bit
      std::string(10, '\x80') + "\x01",  // eleven bytes
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes.size());
    const uint8_t* p = Data(bytes);
    uint64_t v = 77;
    EXPECT_FALSE(GetVarint(p, Data(bytes) + bytes.size(), v));
    EXPECT_EQ(p, Data(bytes));
    EXPECT_EQ(v, 77u);
  }
}

TEST(ByteCodec, CursorStopsAtTheEndAndStaysStopped) {
  const std::string stored(
      "\x34\x12\x03"
      "abcd",
      7);
  ByteCursor in{stored};
  EXPECT_EQ(in.Int(2), 0x1234u);
  EXPECT_EQ(in.Text(in.Int(1)), "abc");
  EXPECT_FALSE(in.AtEnd());
  EXPECT_EQ(in.Int(2), 0u);  // one byte left
  EXPECT_FALSE(in.ok);
  EXPECT_EQ(in.Text(1), "");  // the byte that was left is not read either
  EXPECT_FALSE(in.AtEnd());
}

}  // namespace
}  // namespace zub::platform::bytes
