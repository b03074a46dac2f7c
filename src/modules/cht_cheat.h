// One cheat of a cheat file (*.cht) of today's emulator cheat collections, and
// the two ways it travels: as the text a text cheat of an imported database
// holds (its description, an empty line, then its codes one a line or a memory
// cheat's settings in words) and back, and as the "key = value" lines of a cheat
// file that emulators load and the import reads.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zub::modules {

struct ChtCheat {
  long index = 0;                             // K of "cheatK_..."
  std::vector<std::string> description;       // lines of "desc", CP437
  std::vector<std::string> codes;             // "code" one code a line, CP437
  std::map<std::string, std::string> memory;  // "address", "value", ... as written
};

// The text a cheat shows in the viewer, as CP437 lines: its description, an
// empty line, then its codes one a line, or a memory cheat's address, value and
// the other settings in words.
std::vector<std::string> ChtCheatText(const ChtCheat& cheat);

// The cheat whose ChtCheatText joined with CR LF is `text`. `hasDescription`
// false: the cheat had none (its text then shows a stand-in line).
ChtCheat ChtCheatFromText(std::string_view text, bool hasDescription);

// A cheat file of `cheats` in UTF-8: "cheats = N", then per cheat its
// description, its codes joined by "+" (or a memory cheat's settings) and
// "cheatK_enable = false". The import reads it back to the same cheats.
std::string ChtFileText(const std::vector<ChtCheat>& cheats);

// A file name for game `name` (CP437) in a folder: no separator, control
// character or character a host file system refuses, no leading dot or blank,
// at most 200 bytes, never empty; ".cht" is not added.
std::string ChtSafeFileStem(std::string_view name);

}  // namespace zub::modules
