// fontgen: converts Linux console fonts (PSF, 8 pixels wide) into a code page 437
// text font: the 8 x 12 screen font of the resource module (from 12- or 14-row
// fonts), or with --rows 16 or 8 the window's built-in fonts of those heights.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/files.h"
#include "writer/bios_font.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  int rows = zub::writer::kBiosGlyphRows;
  // The option counts only in first place. Removing it with its value leaves the output name in
  // args[0] and the fonts after it, as without the option.
  if (args.size() >= 2 && args[0] == "--rows") {
    rows = std::atoi(args[1].c_str());
    args.erase(args.begin(), args.begin() + 2);
    // atoi gives 0 for text that is no number, so that is refused here too.
    if (rows != 8 && rows != 12 && rows != 16) {
      std::cerr << "fontgen: --rows takes 8, 12 or 16\n";
      return 64;
    }
  }
  if (args.size() < 2 || args[0] == "-h" || args[0] == "--help") {
    std::cerr << "Usage: fontgen [--rows 8|12|16] OUTPUT.fnt FONT.psf [MORE.psf ...]\n"
                 "Writes a text font of 256 glyphs, 8 pixels wide and 12 rows high\n"
                 "unless --rows says otherwise, in CP437 order. Each character comes\n"
                 "from the first of the uncompressed PSF console fonts (with Unicode\n"
                 "tables) that has a glyph for it.\n";
    // Help that was asked for is a success; too few arguments are a usage error. The list may be
    // empty here, so that is tested before args[0].
    return !args.empty() && (args[0] == "-h" || args[0] == "--help") ? 0 : 64;
  }
  // The order of the arguments is kept, because an earlier font takes precedence over a later one.
  std::vector<std::string> fonts;
  for (size_t i = 1; i < args.size(); ++i) {
    std::string why;
    auto bytes = zub::platform::ReadWholeHostFile(args[i], &why);
    if (!bytes) {
      std::cerr << "fontgen: cannot read " << args[i] << ": " << why << "\n";
      return 1;
    }
    fonts.push_back(std::move(*bytes));
  }
  try {
    // Converting comes before the output is opened: a font that is refused throws here and leaves
    // an existing output file as it was.
    zub::writer::BiosFont font = zub::writer::ConvertPsfToBiosFont(fonts, rows);
    // Missing characters are only a warning; the font is still written and the exit code stays 0.
    if (!font.missing.empty()) {
      std::cerr << "fontgen: warning: " << font.missing.size()
                << " characters have no glyph in the fonts given and stay blank\n";
    }
    std::ofstream out(args[0], std::ios::binary | std::ios::trunc);
    out.write(font.bytes.data(), static_cast<std::streamsize>(font.bytes.size()));
    // Closing flushes the buffer, so a write that fails only then, as on a full disk, is still
    // seen by the test below.
    out.close();
    if (!out) {
      std::cerr << "fontgen: cannot write " << args[0] << "\n";
      return 1;
    }
  } catch (const std::exception& e) {
    std::cerr << "fontgen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
