// Whether Windows runs and whether long file names may be used; the cheat opener
// chooses its extractor by this.
#pragma once

#include "platform/machine.h"
#include "state/cycle.h"

namespace zub::location {

int DetectWindows(platform::Machine& m, int& major, int& minor, int& mode);
int LongNamesAvailable(platform::Machine& m, const state::Cycle& c);

}  // namespace zub::location
