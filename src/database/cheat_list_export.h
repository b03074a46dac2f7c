// F5 in a cheat list: the game's cheats written as a cheat file (*.cht) that
// emulators load, named after the game, in the cheat file folder (the setting
// ChtDir, else "CHT" in the output directory, with the system folder the import
// gave the platform); a box names the file and what was found.
#pragma once

#include "platform/machine.h"
#include "state/cycle.h"

namespace zub::database {

// Writes the cheats of the game of cache entry `entry`, all its parts when the
// import split it. c.RecordBuffer and c.CheatTable hold another entry's
// afterwards.
void ExportCheatFile(platform::Machine& m, state::Cycle& c, int entry);

}  // namespace zub::database
