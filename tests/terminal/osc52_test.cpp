/*
 * Checks the clipboard sequence from the inside out: first the Base64 encoder alone, then whole
 * sequences built from CP437 lines.
 */
#include "platform/terminal/osc52.h"

#include <gtest/gtest.h>

namespace zub::platform {
namespace {

TEST(Osc52, Base64PadsTheLastGroup) {
  // The last case has bytes above 7F, which go wrong if sign-extended: FF FE 80 splits into 63,
  // 63, 58, 0, or "//6A".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
      {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xFF\xFE\x80", "//6A"},
  };
  for (const auto& [bytes, expected] : cases) EXPECT_EQ(Base64(bytes), expected) << bytes;
}

TEST(Osc52, SequenceHoldsTheLinesAsUtf8JoinedByLineFeeds) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::string base64;
  };
  // Line feeds stand only between lines: "Caf\x82" and two empty lines give 43 61 66 C3 A9 0A 0A.
  const std::vector<Case> cases = {
      {"two code lines",
       {"D00B2000 0100", "800B2002 0001"},
       "RDAwQjIwMDAgMDEwMAo4MDBCMjAwMiAwMDAx"},
      {"CP437 letters and empty lines", {"Caf\x82", "", ""}, "Q2Fmw6kKCg=="},
      {"upper half", {"\x81\xAB"}, "w7zCvQ=="},
      // A control byte in a line goes as its CP437 picture, never as itself.
      {"escape byte", {"x\x1By"}, "eOKGkHk="},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(Osc52Sequence(k.lines), "\x1b]52;c;" + k.base64 + "\x07") << k.name;
  }
}

}  // namespace
}  // namespace zub::platform
