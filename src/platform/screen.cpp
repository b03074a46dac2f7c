#include "platform/screen.h"

namespace zub::platform {
namespace {

// The EGA/VGA default: the 64-colour set indexed by rgbRGB bits (bit 0 blue at
// two thirds, bit 3 blue at one third, and so on).
DacColor StandardColor(int value) {
  auto component = [value](int high, int low) {
    return static_cast<uint8_t>(((value >> high) & 1) * 42 + ((value >> low) & 1) * 21);
  };
  return {component(2, 5), component(1, 4), component(0, 3)};
}

}  // namespace

VirtualScreen::VirtualScreen() { ResetColors(); }

void VirtualScreen::ResetColors() {
  static constexpr std::array<uint8_t, 16> kDefaultPalette = {0,  1,  2,  3,  4,  5,  20, 7,
                                                              56, 57, 58, 59, 60, 61, 62, 63};
  palette = kDefaultPalette;
  for (int i = 0; i < 64; ++i) dac[i] = StandardColor(i);
  for (int i = 64; i < 256; ++i) dac[i] = {};
  Touch();
}

Rgb24 ShownColor(const VirtualScreen& screen, int colorIndex) {
  const DacColor& c = screen.dac[screen.palette[colorIndex & 15] & 63];
  auto scale = [](uint8_t v) { return static_cast<uint8_t>((v * 255 + 31) / 63); };
  return {scale(c.r), scale(c.g), scale(c.b)};
}

}  // namespace zub::platform
