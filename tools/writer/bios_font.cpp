/*
 * Builds a CP437 text font from PSF console fonts. Each font is parsed into a map from code points
 * to glyph numbers, while its bitmaps stay in the caller's string and are found by offset. The
 * conversion then looks up the Unicode value of each code in the fonts in turn and copies the
 * chosen rows of the first match. Damaged or unsuitable fonts end the whole conversion with a
 * std::runtime_error.
 */
#include "writer/bios_font.h"

#include <cstdint>
#include <map>
#include <stdexcept>

#include "platform/byte_codec.h"
#include "platform/cp437.h"

namespace zub::writer {
namespace {

// Holds no bitmaps: glyph n starts at glyphOffset + n * height in the font's own string, with one
// byte a row since glyphs are 8 pixels wide.
struct PsfFont {
  int glyphCount = 0;
  int height = 0;
  size_t glyphOffset = 0;
  std::map<char32_t, int> glyphOf;  // code point -> glyph number (first one wins)
};

void Need(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(what);
}

PsfFont ReadPsf1(const std::string& s) {
  Need(s.size() >= 4, "the font file is cut short");
  PsfFont f;
  uint8_t mode = static_cast<uint8_t>(s[2]);
  f.height = static_cast<uint8_t>(s[3]);
  f.glyphCount = (mode & 1) ? 512 : 256;
  f.glyphOffset = 4;
  Need(mode & 2, "the font has no Unicode table");
  // The Unicode table follows the bitmaps: 256 glyphs of 14 rows put it at 4 + 3584 = 3588. The
  // check below ensures that any glyph number the table yields has its bitmap in the file.
  size_t at = 4 + static_cast<size_t>(f.glyphCount * f.height);
  Need(at <= s.size(), "the font file is cut short");
  int glyph = 0;
  bool sequence = false;
  // The table has no glyph numbers; 0xFFFF ends one glyph's entries and moves on to the next.
  // After 0xFFFE come sequences of several code points, which are skipped, as a base letter in one
  // would otherwise be mapped to the accented glyph. A table that ends early leaves the remaining
  // glyphs unmapped.
  for (; at + 1 < s.size() && glyph < f.glyphCount; at += 2) {
    char32_t v = platform::bytes::Load16(platform::bytes::Data(s) + at);
    if (v == 0xFFFF) {
      ++glyph;
      sequence = false;
    } else if (v == 0xFFFE) {
      sequence = true;
    } else if (!sequence) {
      f.glyphOf.try_emplace(v, glyph);
    }
  }
  return f;
}

PsfFont ReadPsf2(const std::string& s) {
  Need(s.size() >= 32, "the font file is cut short");
  PsfFont f;
  const uint8_t* h = platform::bytes::Data(s);
  using platform::bytes::Load32;
  uint32_t headerSize = Load32(h + 8), flags = Load32(h + 12), count = Load32(h + 16);
  uint32_t glyphSize = Load32(h + 20), height = Load32(h + 24), width = Load32(h + 28);
  // One byte a row is what the copying relies on, so the glyph size must equal the height.
  Need(width == 8 && glyphSize == height, "the font is not 8 pixels wide");
  Need(flags & 1, "the font has no Unicode table");
  // These limits come before the casts to int and keep the bitmaps to at most 65536 * 64 bytes, or
  // 4 MiB.
  Need(count <= 65536 && height <= 64, "the font header is damaged");
  f.glyphCount = static_cast<int>(count);
  f.height = static_cast<int>(height);
  f.glyphOffset = headerSize;
  size_t at = headerSize + static_cast<size_t>(count) * glyphSize;
  Need(at <= s.size(), "the font file is cut short");
  int glyph = 0;
  bool sequence = false;
  // The same scheme as in PSF1, but with UTF-8 entries. The markers 0xFF and 0xFE never occur in
  // UTF-8, so they can be tested before decoding.
  while (at < s.size() && glyph < f.glyphCount) {
    uint8_t b = static_cast<uint8_t>(s[at]);
    if (b == 0xFF) {
      ++glyph;
      sequence = false;
      ++at;
    } else if (b == 0xFE) {
      sequence = true;
      ++at;
    } else {
      auto ch = platform::DecodeUtf8(std::string_view(s).substr(at));
      Need(ch.has_value(), "the font's Unicode table is damaged");
      if (!sequence) f.glyphOf.try_emplace(ch->codePoint, glyph);
      at += static_cast<size_t>(ch->length);
    }
  }
  return f;
}

PsfFont ReadPsf(const std::string& s) {
  if (s.size() >= 2 && s[0] == '\x36' && s[1] == '\x04') return ReadPsf1(s);
  if (s.size() >= 4 && s.compare(0, 4, "\x72\xB5\x4A\x86") == 0) return ReadPsf2(s);
  throw std::runtime_error("not a PSF console font");
}

// The source rows that make the `wanted` rows of a glyph.
std::vector<int> KeptRows(int height, int wanted) {
  // Only 14 rows can shrink to 12: rows 0 and 12 are dropped, leaving 1 to 11 and 13. Any other
  // height must equal the wanted one.
  std::vector<int> rows;
  for (int r = 0; r < height; ++r) {
    if (wanted == kBiosGlyphRows && height == 14 && (r == 0 || r == 12)) continue;
    rows.push_back(r);
  }
  if (static_cast<int>(rows.size()) != wanted) {
    std::string can = wanted == kBiosGlyphRows ? "12 or 14" : std::to_string(wanted);
    throw std::runtime_error("the font has " + std::to_string(height) + " rows; " + can +
                             " can be converted");
  }
  return rows;
}

// Console fonts draw the CP437 pointers under the code points of their look-alikes.
char32_t LookAlike(char32_t cp) {
  // A code point that comes back unchanged has no look-alike; the caller tests for that.
  switch (cp) {
    case 0x25BA: return 0x25B6;  // black right-pointing pointer -> triangle
    case 0x25C4: return 0x25C0;  // black left-pointing pointer -> triangle
    default: return cp;
  }
}

}  // namespace

BiosFont ConvertPsfToBiosFont(const std::vector<std::string>& psfFonts, int rows) {
  std::vector<PsfFont> fonts;
  for (const std::string& psf : psfFonts) fonts.push_back(ReadPsf(psf));
  // kept, fonts and psfFonts share one index. Every font is checked here, so an unsuitable one
  // throws even if no character would come from it.
  std::vector<std::vector<int>> kept;
  for (const PsfFont& f : fonts) kept.push_back(KeptRows(f.height, rows));
  const auto glyphBytes = static_cast<size_t>(rows);
  // Starting from zero bytes leaves code 0, which the loop passes over, and characters without a
  // glyph blank.
  BiosFont out{std::string(256 * glyphBytes, '\0'), {}};
  for (int code = 1; code < 256; ++code) {
    char32_t cp = platform::Cp437ToUnicode(static_cast<uint8_t>(code));
    size_t k = 0;
    while (k < fonts.size() && !fonts[k].glyphOf.count(cp)) ++k;
    // The look-alike is tried only after all fonts lack the exact character, so an exact glyph in
    // a later font wins over a look-alike in an earlier one.
    if (k == fonts.size() && LookAlike(cp) != cp) {
      cp = LookAlike(cp);
      k = 0;
      while (k < fonts.size() && !fonts[k].glyphOf.count(cp)) ++k;
    }
    if (k == fonts.size()) {
      if (cp != 0x0020 && cp != 0x00A0) out.missing.push_back(code);  // blanks need no glyph
      continue;
    }
    const PsfFont& f = fonts[k];
    size_t glyph =
        f.glyphOffset + static_cast<size_t>(f.glyphOf.at(cp)) * static_cast<size_t>(f.height);
    // For glyph 65 of a 14-row PSF1 font the bitmap starts at 4 + 65 * 14 = 914; output row 11
    // comes from source row 13, byte 927.
    for (size_t r = 0; r < glyphBytes; ++r) {
      out.bytes[static_cast<size_t>(code) * glyphBytes + r] =
          psfFonts[k][glyph + static_cast<size_t>(kept[k][r])];
    }
  }
  return out;
}

}  // namespace zub::writer
