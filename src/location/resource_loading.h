// Filling the interface texts' scratch file from the resource module at start,
// and the screen font from the same module.
#pragma once

#include "platform/machine.h"
#include "state/cycle.h"

namespace zub::location {

// The module that holds the interface texts and the screen font.
inline constexpr const char* kResourceModule = "zub98dos.zbm";

// Fills the scratch file (c.ResourceFile, opened in WorkDir when it is not open
// yet) from the member "zub98dos.res" of "zub98dos.zbm", found on the search
// paths. A missing module is reported; a missing member or a damaged header or
// record gives no texts (or none from the damage on), without a message.
void LoadResourceTexts(platform::Machine& m, state::Cycle& c);

// The 33-row screen with the font of the resource module (or of a font file),
// its palette registers and, with the palette option, the DAC table; the 43-row
// screen and a warning when no font is found. In a terminal (unless
// c.FixedHeight) the screen then takes the terminal's rows, 24 to 60, and
// follows them. Sets c.ScreenHeight to the rows the screen has.
void SetupScreenFont(platform::Machine& m, state::Cycle& c);

}  // namespace zub::location
