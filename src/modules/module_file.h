// Module files (*.ZBM): an optional RAR archive part at the front, members stored
// as they are, and a directory of 32-byte entries at the end, found through the
// file's last 8 bytes. Modules are outside input: every reader here stays inside
// the file and ends on any damage.
#pragma once

#include <cstdint>
#include <string>

#include "console/cycle.h"
#include "platform/machine.h"

namespace zub::modules {

// The position field of member `memberName` (after the module magic entry), or 0
// when the file or the member is missing. memberName comes back in lower case
// without surrounding spaces; size gets the size field when found.
int32_t LookupMember(platform::Machine& m, console::Cycle& c, const std::string& moduleFile,
                     std::string& memberName, int32_t& size);

// Applies the translation table's eight substitutions in place.
void TranslateText(const console::Cycle& c, std::string& text);

// Fills c.CheatTable with the nine-line cheat groups at offset position - 2 of the
// module; count is the number of cheats in and the number of complete groups out.
void ReadCheatList(platform::Machine& m, console::Cycle& c, const std::string& moduleFile,
                   int32_t position, int& count);

}  // namespace zub::modules
