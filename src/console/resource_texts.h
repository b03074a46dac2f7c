// Interface texts by number from the resource module, and the screen font.
//
// The texts are copied at start-up into an indexed scratch file in WorkDir
// ("~zub_res.tmp"): 550 index entries of 6 bytes at offset 6k (the text's offset
// in the file plus one, int32; its length, int16, -1 for none), a spare byte,
// then the texts. A text is the English version, optionally code 247 and the
// German version; each version may carry code 254 and a note that is never shown.
#pragma once

#include <string>
#include <string_view>

#include "console/cycle.h"
#include "platform/machine.h"

namespace zub::console {

// The module that holds the interface texts and the screen font.
inline constexpr const char* kResourceModule = "zub98dos.zbm";


// Fills the scratch file (c.ResourceFile, opened in WorkDir when it is not open
// yet) from the member "zub98dos.res" of "zub98dos.zbm", found on the search
// paths. A missing module is reported; a missing member or a damaged header or
// record gives no texts (or none from the damage on), without a message.
void LoadResourceTexts(platform::Machine& m, Cycle& c);

// The text of that number in the interface language SLang, or defaultText.
std::string ResourceText(Cycle& c, int number, std::string_view defaultText);

// The 33-row screen with the font of the resource module (or of a font file),
// its palette registers and, with the palette option, the DAC table; the 43-row
// screen and a warning when no font is found. Sets c.ScreenHeight.
void SetupScreenFont(platform::Machine& m, Cycle& c);

}  // namespace zub::console
