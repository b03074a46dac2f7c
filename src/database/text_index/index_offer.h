// Building the index of the cheat texts when the user asks for it: from the
// view selection, and from the box a start with view 4 shows when its index is
// missing (a platform chosen with F5, a module changed, an index deleted).
#pragma once

#include <string>

#include "platform/machine.h"
#include "state/cycle.h"

namespace zub::database::text_index {

// Builds and stores the index of the cycle's modules on a cleared screen, as
// the loading screen shows it, Esc stopping it at any moment. True when built;
// a reason it could not be stored is shown in a box.
bool BuildCheatTextIndexOnScreen(platform::Machine& m, state::Cycle& c);

// The same on the current line after `label`, the screen as it is.
bool BuildCheatTextIndexOnLine(platform::Machine& m, state::Cycle& c, const std::string& label);

// The box over the empty list of view 4 without its index: Enter builds the
// index, Esc goes back to all entries (as Esc during the build does). The
// settings are saved and the program restarts either way.
void OfferCheatTextIndex(platform::Machine& m, state::Cycle& c);

}  // namespace zub::database::text_index
