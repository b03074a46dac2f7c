// Whether Windows runs and whether long file names may be used; the cheat opener
// chooses its extractor by this.
#pragma once

#include "console/cycle.h"
#include "platform/machine.h"

namespace zub::console {

int DetectWindows(platform::Machine& m, int& major, int& minor, int& mode);
int LongNamesAvailable(platform::Machine& m, const Cycle& c);

}  // namespace zub::console
