// F5 in a cheat list: the game's cheats written as a cheat file (*.cht) that
// emulators load, named after the game, in the cheat file folder (the setting
// ChtDir, else "CHT" in the output directory, with the system folder the import
// gave the platform); a box names the file and what was found.
#pragma once

#include <string>

#include "platform/machine.h"
#include "state/cycle.h"

namespace zub::database {

// The folder the cheat files of the current platform go to, with its final
// backslash.
std::string ChtFolder(platform::Machine& m, state::Cycle& c);

// Writes the first `count` cheats of c.CheatTable, those of game `entryName`.
void ExportCheatFile(platform::Machine& m, state::Cycle& c, const std::string& entryName,
                     int count);

}  // namespace zub::database
