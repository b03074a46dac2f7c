// The screen font of the resource module: 256 glyphs of 8 x 12 pixels, 12 bytes
// each (one per pixel row, top first, leftmost pixel in the high bit), for the
// code page 437 codes 0 to 255 in order, as a BIOS text font is laid out. It is
// made from Linux console fonts (PSF 1 or 2, 8 pixels wide, with a Unicode
// table), by finding each CP437 character's glyph through its code point, in the
// first of the fonts that has one (no single console font holds all of CP437).
#pragma once

#include <string>
#include <vector>

namespace zub::writer {

constexpr int kBiosGlyphRows = 12;
constexpr int kBiosFontSize = 256 * kBiosGlyphRows;

struct BiosFont {
  std::string bytes;         // 256 glyphs of `rows` bytes each
  std::vector<int> missing;  // CP437 codes the font had no glyph for (left blank)
};

// Throws std::runtime_error for a file that is no PSF font, not 8 pixels wide,
// without a Unicode table, or of a height that cannot give `rows` rows: fonts of
// exactly `rows` rows are taken as they are, and for 12 rows a 14-row font loses
// its top row and its thirteenth, which keeps capitals, umlaut dots, descenders
// and the underscore, and keeps every box-drawing line joined. The built-in fonts
// of the window's 25-, 43- and 50-row screens are made with 16 and 8 rows.
BiosFont ConvertPsfToBiosFont(const std::vector<std::string>& psfFonts, int rows = kBiosGlyphRows);

}  // namespace zub::writer
