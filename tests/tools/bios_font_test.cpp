// The screen font converter on small made-up console fonts and on the Debian ones
// the build uses.
#include "writer/bios_font.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "platform/byte_codec.h"
#include "rar/host_commands.h"

namespace zub::writer {
namespace {

// Glyph g's row r holds g * 16 + r + 1, so every kept row can be recognised.
std::string Glyphs(int count, int height) {
  std::string s;
  for (int g = 0; g < count; ++g) {
    for (int r = 0; r < height; ++r) s.push_back(static_cast<char>(g * 16 + r + 1));
  }
  return s;
}

// PSF 2, 14 rows, 8 wide: glyph 0 is "A", glyph 1 is U+2550 (double horizontal).
std::string Psf2(uint32_t width = 8, uint32_t flags = 1) {
  std::string s = "\x72\xB5\x4A\x86";
  for (uint32_t v : {0u, 32u, flags, 2u, 14u, 14u, width}) platform::bytes::Append32(s, v);
  s += Glyphs(2, 14);
  s += "A\xFF\xE2\x95\x90\xFF";
  return s;
}

// PSF 1, 12 rows: glyph 0 is "A" again (not taken: the first font wins), glyph 1
// is U+25B6, the look-alike of the CP437 pointer at code 16.
std::string Psf1() {
  std::string s = "\x36\x04\x02\x0C";
  s += Glyphs(256, 12);
  s += std::string("A\0\xFF\xFF\xB6\x25\xFF\xFF", 8);
  for (int g = 2; g < 256; ++g) s += "\xFF\xFF";
  return s;
}

std::string Rows(const std::string& font, int code) { return font.substr(code * 12, 12); }

TEST(BiosFont, TakesEachCharacterFromTheFirstFontThatHasIt) {
  BiosFont f = ConvertPsfToBiosFont({Psf2(), Psf1()});
  ASSERT_EQ(f.bytes.size(), 3072u);
  // 14 rows lose rows 0 and 12.
  EXPECT_EQ(Rows(f.bytes, 'A'), "\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0E");
  EXPECT_EQ(Rows(f.bytes, 0xCD), "\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1E");
  EXPECT_EQ(Rows(f.bytes, 16), "\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C");
  EXPECT_EQ(Rows(f.bytes, ' '), std::string(12, '\0'));
  // Missing: everything else but the blanks (0, 32, 255).
  EXPECT_EQ(f.missing.size(), 256u - 3 - 3);
  EXPECT_EQ(f.missing.front(), 1);
}

TEST(BiosFont, RefusesFontsItCannotConvert) {
  std::string psf1 = Psf1();
  std::string tall = psf1;
  tall[3] = 16;
  const std::pair<const char*, std::string> cases[] = {
      {"not a font", "hello"}, {"9 pixels wide", Psf2(9)},         {"no Unicode table", Psf2(8, 0)},
      {"16 rows", tall},       {"cut short", psf1.substr(0, 100)},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    EXPECT_THROW(ConvertPsfToBiosFont({bytes}), std::runtime_error);
  }
}

TEST(BiosFont, DebianConsoleFontsCoverAllOfCodePage437) {
  const std::string dir = "/usr/share/consolefonts/";
  std::vector<std::string> fonts;
  for (const char* name : {"FullGreek-VGA14", "Uni2-VGA14", "FullGreek-Fixed14"}) {
    std::string gz = dir + name + ".psf.gz";
    if (!std::filesystem::exists(gz)) GTEST_SKIP() << gz << " missing (console-setup-linux)";
    fonts.push_back(test::RunHost("gzip -dc " + gz).output);
  }
  BiosFont f = ConvertPsfToBiosFont(fonts);
  EXPECT_TRUE(f.missing.empty()) << f.missing.size() << " codes without a glyph";
  // The double and single box-drawing lines differ.
  EXPECT_NE(Rows(f.bytes, 0xCD), Rows(f.bytes, 0xC4));
}

}  // namespace
}  // namespace zub::writer
