// How the sixteen text colours, as the palette registers and the DAC make them,
// are asked of a terminal: exact 24-bit colours where it has them, else the
// nearest of its 256 or 16 colours.
#pragma once

#include <string>
#include <string_view>

#include "platform/screen.h"

namespace zub::platform {

enum class ColorDepth {
  Eight,       // eight colours; bright foregrounds only as bold
  Sixteen,     // the eight colours and their bright forms (SGR 90-97, 100-107)
  Indexed256,  // the xterm 256-colour palette
  TrueColor,   // any 24-bit colour
};

// The depth to use, from $COLORTERM, $TERM and the colour count of the terminal's
// description (0 or less when it has none).
ColorDepth ChooseColorDepth(std::string_view colorterm, std::string_view term, int terminfoColors);

// SGR parameters (without CSI and "m") selecting `color` as the foreground or the
// background.
std::string SgrColor(Rgb24 color, bool background, ColorDepth depth);

// The nearest colour of the xterm palette's colour cube and grey ramp (16-255).
int Nearest256(Rgb24 color);

// The nearest of the sixteen standard text colours, as a text colour number 0-15.
int Nearest16(Rgb24 color);

}  // namespace zub::platform
