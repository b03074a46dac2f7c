// fontgen: converts Linux console fonts (PSF, 8 pixels wide, 12 or 14 rows) into
// the 8 x 12 code page 437 screen font of the resource module.
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "writer/bios_font.h"

namespace {

bool ReadFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() < 2 || args[0] == "-h" || args[0] == "--help") {
    std::cerr << "Usage: fontgen OUTPUT.fnt FONT.psf [MORE.psf ...]\n"
                 "Writes the 3072-byte 8x12 screen font in CP437 order. Each character\n"
                 "comes from the first of the uncompressed PSF console fonts (with\n"
                 "Unicode tables) that has a glyph for it.\n";
    return !args.empty() && (args[0] == "-h" || args[0] == "--help") ? 0 : 64;
  }
  std::vector<std::string> fonts;
  for (size_t i = 1; i < args.size(); ++i) {
    fonts.emplace_back();
    if (!ReadFile(args[i], fonts.back())) {
      std::cerr << "fontgen: cannot read " << args[i] << "\n";
      return 1;
    }
  }
  try {
    zub::writer::BiosFont font = zub::writer::ConvertPsfToBiosFont(fonts);
    if (!font.missing.empty()) {
      std::cerr << "fontgen: warning: " << font.missing.size()
                << " characters have no glyph in the fonts given and stay blank\n";
    }
    std::ofstream out(args[0], std::ios::binary | std::ios::trunc);
    out.write(font.bytes.data(), static_cast<std::streamsize>(font.bytes.size()));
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
