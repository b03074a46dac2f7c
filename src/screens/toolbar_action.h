// The functions of F1 to F10.
#pragma once

#include "console/cycle.h"
#include "platform/machine.h"

namespace zub::screens {

// code: the function number 1-10 in; unchanged, or -2 when the program must
// restart, out.
void ToolbarAction(platform::Machine& m, console::Cycle& c, int& code);

}  // namespace zub::screens
