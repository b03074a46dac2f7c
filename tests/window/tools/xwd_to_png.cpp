// xwd_to_png IN.xwd OUT.png: a window captured by xwd (a ZPixmap of 24 or 32
// bits a pixel, as an X server of depth 24 gives) as a PNG file, so the
// end-to-end tests can compare what the window shows.
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/files.h"
#include "platform/window/png_file.h"

namespace {

// Reads four bytes, highest first; the caller must have checked that they exist. The cast keeps
// bytes from 0x80 up from being sign-extended into the higher bits.
uint32_t Be32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint8_t>(s[at + i]);
  return v;
}

// Counts the zero bits below the mask, so 0xFF0000 gives 16. The test for a zero mask keeps the
// loop from running forever.
int Shift(uint32_t mask) {
  int shift = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: xwd_to_png IN.xwd OUT.png\n");
    return 64;
  }
  const std::string s = zub::platform::ReadWholeHostFile(argv[1]).value_or("");
  if (s.size() < 100) {
    std::fprintf(stderr, "xwd_to_png: %s is no xwd file\n", argv[1]);
    return 1;
  }
  // Fields are 32-bit words counted from 0: field 19, the last one used, is bytes 76 to 79, inside
  // the 100 bytes checked above.
  auto field = [&](int n) { return Be32(s, static_cast<size_t>(n) * 4); };
  const uint32_t headerSize = field(0), format = field(2), width = field(4), height = field(5);
  const uint32_t byteOrder = field(7), bitsPerPixel = field(11), bytesPerLine = field(12);
  const uint32_t red = field(14), green = field(15), blue = field(16), colors = field(19);
  // The pixels follow the header, whose stated size includes the window's name, and a colour map
  // of 12 bytes an entry.
  const size_t data = headerSize + static_cast<size_t>(colors) * 12;
  if (format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24) ||
      data + static_cast<size_t>(bytesPerLine) * height > s.size()) {
    std::fprintf(stderr, "xwd_to_png: %s is not a true-colour picture this tool reads\n", argv[1]);
    return 1;
  }
  zub::platform::Picture picture;
  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  const size_t bytes = bitsPerPixel / 8;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      // Rows start bytesPerLine apart, which can be more than width * bytes when lines are padded.
      size_t at = data + static_cast<size_t>(y) * bytesPerLine + x * bytes;
      uint32_t p = 0;
      for (size_t i = 0; i < bytes; ++i) {
        uint32_t b = static_cast<uint8_t>(s[at + i]);
        // Byte order 0 puts the lowest byte first: 10 20 30 (hex) becomes 0x302010, and with the
        // other order 0x102030.
        p |= byteOrder == 0 ? b << (8 * i) : b << (8 * (bytes - 1 - i));
      }
      uint32_t r = (p & red) >> Shift(red), g = (p & green) >> Shift(green),
               b = (p & blue) >> Shift(blue);
      // The alpha is always full, so bits outside the three masks do not reach the PNG.
      picture.pixels.push_back(0xFF000000u | (r << 16) | (g << 8) | b);
    }
  }
  if (!zub::platform::WritePngFile(argv[2], picture)) {
    std::fprintf(stderr, "xwd_to_png: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
