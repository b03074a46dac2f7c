// picture_text PICTURE.png FONT.fnt: the text a window picture of the 33-row
// screen shows (640 pixels wide, cells of 8 x 12 in the given font, centred in
// the picture's height), read back cell by cell by matching each cell's pixels
// against the font's glyphs. One line a row in UTF-8, trailing blanks removed;
// a cell no glyph matches reads as "?". The end-to-end tests read the window so.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/window/png_file.h"

namespace {

constexpr int kRows = 33, kCellHeight = 12;

using Glyph = std::string;  // 12 bytes, one a pixel line

// The cell's glyph bits with `fg` as the ink colour.
Glyph CellBits(const zub::platform::Picture& p, int top, int left, uint32_t fg) {
  Glyph bits(kCellHeight, '\0');
  for (int line = 0; line < kCellHeight; ++line) {
    for (int x = 0; x < 8; ++x) {
      if (p.pixels[static_cast<size_t>((top + line) * p.width + left + x)] == fg) {
        bits[static_cast<size_t>(line)] =
            static_cast<char>(bits[static_cast<size_t>(line)] | (0x80 >> x));
      }
    }
  }
  return bits;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: picture_text PICTURE.png FONT.fnt\n");
    return 64;
  }
  auto picture = zub::platform::ReadPngFile(argv[1]);
  const std::string font = zub::platform::ReadWholeHostFile(argv[2]).value_or("");
  if (!picture || picture->width != 640 || picture->height < kRows * kCellHeight ||
      font.size() != 256 * kCellHeight) {
    std::fprintf(stderr, "picture_text: need a 640-pixel picture of 33 rows and a 12-line font\n");
    return 1;
  }
  // Printable characters first, so a shape the font repeats reads as one.
  std::map<Glyph, uint8_t> codeOf;
  for (int k = 0; k < 256; ++k) {
    int code = (k + 32) % 256;
    codeOf.try_emplace(font.substr(static_cast<size_t>(code * kCellHeight), kCellHeight),
                       static_cast<uint8_t>(code));
  }
  const int offset = (picture->height - kRows * kCellHeight) / 2;
  for (int row = 0; row < kRows; ++row) {
    std::string line;
    for (int column = 0; column < 80; ++column) {
      const int top = offset + row * kCellHeight, left = column * 8;
      std::vector<uint32_t> colors;
      for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < 8; ++x) {
          uint32_t c = picture->pixels[static_cast<size_t>((top + y) * picture->width + left + x)];
          bool known = false;
          for (uint32_t k : colors) known = known || k == c;
          if (!known) colors.push_back(c);
        }
      }
      uint8_t ch = '?';
      if (colors.size() == 1) {
        ch = ' ';
      } else if (colors.size() == 2) {
        for (uint32_t fg : {colors[1], colors[0]}) {
          auto found = codeOf.find(CellBits(*picture, top, left, fg));
          if (found != codeOf.end()) {
            ch = found->second;
            break;
          }
        }
      }
      line += static_cast<char>(ch);
    }
    line.erase(line.find_last_not_of(' ') + 1);
    std::printf("%s\n", zub::platform::Cp437ToUtf8(line).c_str());
  }
  return 0;
}
