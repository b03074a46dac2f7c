#include "platform/ascii_text.h"

#include <gtest/gtest.h>

namespace zub::platform {
namespace {

// Only A to Z fold: CP437 letters such as 0x8E (A umlaut) and 0x84 (a umlaut) are
// different names, and @ [ ` { around the letters stay as they are.
TEST(AsciiText, OnlyTheLettersAToZFold) {
  EXPECT_EQ(LowerAZ("AZ@[`{az\x8E\x84"), "az@[`{az\x8E\x84");
  EXPECT_EQ(UpperAZ("az@[`{AZ\x8E\x84"), "AZ@[`{AZ\x8E\x84");
  EXPECT_TRUE(EqualAZ("Index.ZBM", "iNDEX.zbm"));
  EXPECT_FALSE(EqualAZ("\x8E", "\x84"));
  EXPECT_FALSE(EqualAZ("@", "`"));
  EXPECT_FALSE(EqualAZ("index", "index "));
}

TEST(AsciiText, TrimsBlanksOrBlanksAndTabs) {
  struct Case {
    std::string_view text, blanks, trailing, blanksAndTabs;
  } cases[] = {
      {"  a b  ", "a b", "  a b", "a b"},
      {"\t a \t", "\t a \t", "\t a \t", "a"},
      {"   ", "", "", ""},
      {"", "", "", ""},
      {"\xFF"
       "a\xFF",
       "\xFF"
       "a\xFF",
       "\xFF"
       "a\xFF",
       "\xFF"
       "a\xFF"},  // 255 is no blank
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    EXPECT_EQ(TrimBlanks(k.text), k.blanks);
    EXPECT_EQ(TrimTrailingBlanks(k.text), k.trailing);
    EXPECT_EQ(TrimBlanksAndTabs(k.text), k.blanksAndTabs);
  }
}

TEST(AsciiText, HexTextPadsToTheDigitsAskedAndNeverCuts) {
  EXPECT_EQ(HexText(0), "0");
  EXPECT_EQ(HexText(0xAB), "AB");
  EXPECT_EQ(HexText(0x0F, 2), "0F");
  EXPECT_EQ(HexText(0x1234, 2), "1234");
  EXPECT_EQ(HexText(UINT64_MAX, 16), "FFFFFFFFFFFFFFFF");
}

}  // namespace
}  // namespace zub::platform
