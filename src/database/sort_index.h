// SortIndex: sorts the entry records of the open index cache by name, in place in
// the file. Records are compared by reading them and exchanged by writing them
// back, so no list of entries is held in memory; a quicksort with an explicit
// stack of ranges that always goes on with the smaller part, a spinner while it
// works, and the time it took.
#pragma once

#include <cstdint>

#include "console/cycle.h"
#include "platform/machine.h"

namespace zub::database {

// Sorts records first to last. Names compare as 63-byte texts with A to Z folded
// to lower case and every other code by its value. Record numbers are 32-bit.
void SortIndex(platform::Machine& m, console::Cycle& c, int32_t first, int32_t last);

}  // namespace zub::database
