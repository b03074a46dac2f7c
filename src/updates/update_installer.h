// Installing module updates: the user picks a drive and a directory holding
// update archives (*.ZBU); a batch file has the extractor unpack them into the
// first search directory; then the program starts again.
#pragma once

#include "state/cycle.h"
#include "platform/machine.h"

namespace zub::updates {

// outcome: 1 after an installation ran (all files closed and c.ScreenHeight -1,
// the restart mark), 0 when the user left without installing (nothing changed).
void InstallUpdates(platform::Machine& m, state::Cycle& c, int& outcome);

}  // namespace zub::updates
