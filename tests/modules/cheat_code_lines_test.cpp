// Device codes found in text cheats, and the file names cheat files get.
#include <gtest/gtest.h>

#include "modules/cheat_code_lines.h"
#include "modules/cht_cheat.h"

namespace zub::modules {
namespace {

TEST(DeviceCodeTest, OnlyTheFormsOfThePlatformsDevicesAreCodes) {
  struct Case {
    const char* platform;
    const char* line;
    bool code;
  };
  const Case cases[] = {
      {"NES", "SXIOPO", true},  // Game Genie, 6 and 8 letters
      {"nes", "YEUZUGAA", true},
      {"NES", "SXIOP", false},
      {"NES", "sxiopo", false},     // lower case: a word, not a code
      {"NES", "SXIOPB", false},     // B is no Game Genie letter
      {"SNES", "C2A8-6D04", true},  // Game Genie
      {"SNES", "7E0A1201", true},   // Pro Action Replay
      {"SNES", "  7E0A1201  ", true},
      {"SNES", "7E0A12011", false},
      {"SNES", "Press 7E0A1201", false},
      {"MD", "RFAA-A6VR", true},    // Game Genie letters
      {"MD", "RFAA-A6IR", false},   // I is none of them
      {"MD", "FF0108:0005", true},  // Action Replay
      {"GB", "00A-17B-C49", true},
      {"GB", "01FF20C0", true},  // GameShark
      {"GG", "01FF20C0", false},
      {"PSX", "800A1C2E 03E7", true},
      {"PSX", "800A1C2E 03E7 00", false},
      {"PSX", "800A1C2E03E7", false},
      {"GBA", "02000000 00000063", true},
      {"N64", "02000000 00000063", false},
      {"PC", "7E0A1201", false},  // a platform without cheat devices: nothing guessed
      {"", "7E0A1201", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsDeviceCode(c.line, c.platform), c.code) << c.platform << " " << c.line;
  }
}

TEST(DeviceCodeTest, EachRunOfCodesIsOneCheatUnderTheTextThatHeadsIt) {
  const std::vector<ChtCheat> cheats = DeviceCodesInText(
      "C2A8-6D04\r\n~E\r\nInfinite lives\r\nC2A8-6D04\r\nDDA8-6D64\r\n\r\n"
      "7E0A1201\n~G\nStufe 5\n7E0A1205\nNote: 7E0A1209 is not one\n",
      "SNES", "Codes");
  ASSERT_EQ(cheats.size(), 4u);
  const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
      {"Codes", {"C2A8-6D04"}},  // no text above: the cheat's title
      {"Infinite lives", {"C2A8-6D04", "DDA8-6D64"}},
      {"Infinite lives", {"7E0A1201"}},  // an empty line ends a run, not its heading
      {"Stufe 5", {"7E0A1205"}},
  };
  for (size_t k = 0; k < cheats.size(); ++k) {
    EXPECT_EQ(cheats[k].description, std::vector<std::string>{expected[k].first}) << k;
    EXPECT_EQ(cheats[k].codes, expected[k].second) << k;
  }
}

TEST(ChtSafeFileStemTest, NamesStayInsideTheirFolder) {
  const std::pair<const char*, const char*> cases[] = {
      {"Star Quest (USA)", "Star Quest (USA)"},
      {"../../etc/passwd", "_.._etc_passwd"},
      {"..", "_"},
      {".hidden", "hidden"},
      {"  AC/DC: Live?  ", "AC_DC_ Live_"},
      {"a\\b\x01"
       "c",
       "a_b_c"},
      {"Name.", "Name"},
      {"", "_"},
      {"Pok\x82mon", "Pok\x82mon"},  // CP437 letters stay
  };
  for (const auto& [name, stem] : cases) EXPECT_EQ(ChtSafeFileStem(name), stem) << name;
  EXPECT_EQ(ChtSafeFileStem(std::string(300, 'x')).size(), 200u);
}

}  // namespace
}  // namespace zub::modules
