// Installing module updates: the user picks a drive and a directory holding
// update archives (*.ZBU); a batch file has the extractor unpack them into the
// first search directory; then the program starts again.
#pragma once

#include "platform/machine.h"
#include "state/cycle.h"

namespace zub::updates {

// Installed after an installation ran (all files closed and c.ScreenHeight -1,
// the restart mark); Left when the user left without installing.
state::UpdateOutcome InstallUpdates(platform::Machine& m, state::Cycle& c);

}  // namespace zub::updates
