// The cheat list of one game.
#pragma once

#include "console/cycle.h"
#include "platform/machine.h"

namespace zub::database {

// Lists the cheats of cache entry `entry` in the wanted languages (language: the
// entry's language code, or 3 for both) and opens the chosen ones until Esc.
void ShowCheatList(platform::Machine& m, console::Cycle& c, int entry, int language);

}  // namespace zub::database
