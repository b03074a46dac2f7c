// The functions of F1 to F10.
#pragma once

#include "state/cycle.h"
#include "platform/machine.h"

namespace zub::screens {

// code: the function number 1-10 in; unchanged, or -2 when the program must
// restart, out.
void ToolbarAction(platform::Machine& m, state::Cycle& c, int& code);

}  // namespace zub::screens
