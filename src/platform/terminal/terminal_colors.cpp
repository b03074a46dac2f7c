#include "platform/terminal/terminal_colors.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>

namespace zub::platform {
namespace {

// The standard text colours, in text colour order (blue is 1, red is 4).
constexpr std::array<Rgb24, 16> kStandard = {{
    {0, 0, 0},
    {0, 0, 170},
    {0, 170, 0},
    {0, 170, 170},
    {170, 0, 0},
    {170, 0, 170},
    {170, 85, 0},
    {170, 170, 170},
    {85, 85, 85},
    {85, 85, 255},
    {85, 255, 85},
    {85, 255, 255},
    {255, 85, 85},
    {255, 85, 255},
    {255, 255, 85},
    {255, 255, 255},
}};

// Text colour order to ANSI order (ANSI has red as 1 and blue as 4).
constexpr std::array<int, 8> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

// Squared distance, weighted roughly as the eye weighs the components.
int Distance(Rgb24 a, Rgb24 b) {
  int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return 2 * dr * dr + 4 * dg * dg + 3 * db * db;
}

int NearestCubeLevel(int v) {
  int best = 0;
  for (int i = 1; i < 6; ++i) {
    if (std::abs(kCubeLevels[i] - v) < std::abs(kCubeLevels[best] - v)) best = i;
  }
  return best;
}

}  // namespace

ColorDepth ChooseColorDepth(std::string_view colorterm, std::string_view term, int terminfoColors) {
  if (colorterm == "truecolor" || colorterm == "24bit") return ColorDepth::TrueColor;
  if (terminfoColors >= 256 || term.find("256color") != std::string_view::npos) {
    return ColorDepth::Indexed256;
  }
  // Descriptions that claim eight colours (xterm, screen) belong to terminals that
  // show the bright forms too; the Linux console and terminals without colour
  // descriptions get bold for brightness instead.
  if (term.starts_with("linux") || terminfoColors < 8) return ColorDepth::Eight;
  return ColorDepth::Sixteen;
}

int Nearest256(Rgb24 c) {
  int r = NearestCubeLevel(c.r), g = NearestCubeLevel(c.g), b = NearestCubeLevel(c.b);
  Rgb24 cube{static_cast<uint8_t>(kCubeLevels[r]), static_cast<uint8_t>(kCubeLevels[g]),
             static_cast<uint8_t>(kCubeLevels[b])};
  int grey = std::clamp(((c.r + c.g + c.b) / 3 - 3) / 10, 0, 23);
  auto level = static_cast<uint8_t>(8 + 10 * grey);
  Rgb24 greyColor{level, level, level};
  if (Distance(c, greyColor) < Distance(c, cube)) return 232 + grey;
  return 16 + 36 * r + 6 * g + b;
}

int Nearest16(Rgb24 c) {
  int best = 0, bestDistance = INT_MAX;
  for (int i = 0; i < 16; ++i) {
    int d = Distance(c, kStandard[i]);
    if (d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

std::string SgrColor(Rgb24 c, bool background, ColorDepth depth) {
  switch (depth) {
    case ColorDepth::TrueColor:
      return std::string(background ? "48;2;" : "38;2;") + std::to_string(c.r) + ";" +
             std::to_string(c.g) + ";" + std::to_string(c.b);
    case ColorDepth::Indexed256:
      return std::string(background ? "48;5;" : "38;5;") + std::to_string(Nearest256(c));
    case ColorDepth::Sixteen: {
      int n = Nearest16(c);
      int base = background ? (n >= 8 ? 100 : 40) : (n >= 8 ? 90 : 30);
      return std::to_string(base + kAnsi[n & 7]);
    }
    case ColorDepth::Eight: {
      int n = Nearest16(c);
      if (background) return std::to_string(40 + kAnsi[n & 7]);
      return std::string(n >= 8 ? "1;" : "") + std::to_string(30 + kAnsi[n & 7]);
    }
  }
  return {};
}

}  // namespace zub::platform
