// Cheat files written from cheats: the import reads them back to the same cheat
// texts, whatever the platform's code layout, and the text of an imported cheat
// gives its cheat back.
#include <gtest/gtest.h>

#include "modules/cht_cheat.h"
#include "writer/cht_file.h"

namespace zub::writer {
namespace {

using modules::ChtCheat;

ChtCheat Make(std::vector<std::string> description, std::vector<std::string> codes,
              std::map<std::string, std::string> memory = {}) {
  ChtCheat c;
  c.description = std::move(description);
  c.codes = std::move(codes);
  c.memory = std::move(memory);
  return c;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

TEST(ChtFileWriteTest, WrittenCheatsReadBackToTheSameTexts) {
  struct Case {
    const char* what;
    ChtCodeLayout layout;
    ChtCheat cheat;
  };
  const Case cases[] = {
      {"codes one a line", ChtCodeLayout::OnePerPart,
       Make({"Start on stage 5"}, {"C2A8-6D04", "DDA8-6D64"})},
      {"address and value pairs", ChtCodeLayout::Address8Value4,
       Make({"Infinite health", "(press Select)"}, {"800A1C2E 03E7", "800A1C30 0063"})},
      {"a code kept as written", ChtCodeLayout::Address8Value4, Make({"Odd"}, {"0A1-B2C ; + 0C3"})},
      {"CWCheat lines", ChtCodeLayout::CwCheatLines,
       Make({"Money"}, {"_L 0x20123456 0x00000063", "_L 0x20123458 0x00000001"})},
      {"as written", ChtCodeLayout::AsWritten, Make({"Money"}, {"00FF:0F"})},
      {"no description, quotes, an ampersand", ChtCodeLayout::AsWritten,
       Make({}, {"\"7E0A1201\""})},
      {"text that looks like a character reference", ChtCodeLayout::AsWritten,
       Make({"R&amp;D &lt;3 & more", "Caf\x82 \xE1"}, {"01"})},
      {"quotes in a description of several lines", ChtCodeLayout::AsWritten,
       Make({"Say \"hi\"", "to \"all\""}, {"01"})},
      {"a marker-like line", ChtCodeLayout::AsWritten, Make({"~E"}, {"01"})},
      {"no code", ChtCodeLayout::AsWritten, Make({"Just a note"}, {})},
      {"memory cheat", ChtCodeLayout::AsWritten,
       Make({"Infinite ammo"}, {},
            {{"address", "49152"},
             {"value", "99"},
             {"memory_search_size", "4"},
             {"big_endian", "true"},
             {"cheat_type", "2"},
             {"handler", "1"},
             {"repeat_count", "3"},
             {"repeat_add_to_address", "2"},
             {"repeat_add_to_value", "1"}})},
      {"memory cheat, odd fields", ChtCodeLayout::AsWritten,
       Make({"Bits"}, {},
            {{"address", "0x10"},
             {"memory_search_size", "1"},
             {"address_bit_position", "4"},
             {"cheat_type", "9"}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = Joined(ChtCheatText(c.cheat));
    // The text of the cheat gives the cheat back, and that cheat the same text.
    const ChtCheat back = modules::ChtCheatFromText(text, !c.cheat.description.empty());
    EXPECT_EQ(Joined(ChtCheatText(back)), text);
    // Written as a file and read by the import: the same text again.
    const ChtFile file = ParseChtFile(modules::ChtFileText({back}), c.layout);
    EXPECT_TRUE(file.problems.empty()) << file.problems.front().message;
    ASSERT_EQ(file.cheats.size(), 1u);
    EXPECT_EQ(Joined(ChtCheatText(file.cheats[0])), text) << modules::ChtFileText({back});
  }
}

}  // namespace
}  // namespace zub::writer
