// Printing the viewed text on the first parallel printer, with the printer's
// error box when it is not ready or fails while printing.
#pragma once

#include <cstdint>
#include <string>

#include "platform/machine.h"
#include "state/cycle.h"

namespace zub::modules {

// Sends the lines of `file` from the 1-based byte startPosition on, then a rule
// and the two closing lines. Nothing is printed when the printer is not ready;
// an error on the way stops printing (PrintErrorFlag 1) and leaves out the
// closing lines. Either shows the printer error box and waits for a key.
void PrintText(platform::Machine& m, state::Cycle& c, const std::string& file,
               int64_t startPosition);

}  // namespace zub::modules
