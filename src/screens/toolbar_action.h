// The functions of F1 to F10.
#pragma once

#include "platform/machine.h"
#include "state/cycle.h"

namespace zub::screens {

// Runs the toolbar function 1 to 10; Restart when the program must start again.
state::ToolbarOutcome ToolbarAction(platform::Machine& m, state::Cycle& c, int function);

}  // namespace zub::screens
