// The scrolling display of a text, credits-style: the lines move up the 80 x 25
// screen one text row at a time, each row in sixteen smooth steps of the row
// scan, until a key ends it or the text has scrolled off.
#pragma once

#include <string>

#include "platform/machine.h"
#include "state/cycle.h"

namespace zub::modules {

// Starting delay of one of the sixteen steps, and how much "+" and "-" change it.
constexpr double kScrollStepDelay = 0.03;
constexpr double kScrollDelayChange = 0.01;

// Scrolls `file` (CR LF text lines). "+" shortens each step while the delay is
// above 0, "-" lengthens it, any other key ends the display. Afterwards the screen
// is as it was, its height and font included.
void ScrollText(platform::Machine& m, state::Cycle& c, const std::string& file);

}  // namespace zub::modules
