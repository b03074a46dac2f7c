// Interface texts by number, read from the indexed scratch file in WorkDir
// ("~zub_res.tmp") that the start-up fills from the resource module: 550 index
// entries of 6 bytes at offset 6k (the text's offset in the file plus one,
// int32; its length, int16, -1 for none), a spare byte, then the texts. A text
// is the English version, optionally code 247 and the German version; each
// version may carry code 254 and a note that is never shown.
#pragma once

#include <string>
#include <string_view>

#include "state/cycle.h"

namespace zub::console {

// The numbers 0 to kLastResourceNumber, each an entry of kResourceEntrySize bytes.
inline constexpr int kLastResourceNumber = 549;
inline constexpr int kResourceEntrySize = 6;

// The text of that number in the interface language SLang, or defaultText,
// which may hold both versions as the file's texts do ("English\xF7German").
std::string ResourceText(state::Cycle& c, int number, std::string_view defaultText);

}  // namespace zub::console
