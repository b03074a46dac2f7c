// The frame of the main screen: title line, information panel, information line
// and the toolbar legend.
#pragma once

#include "console/cycle.h"
#include "platform/machine.h"

namespace zub::screens {

void SystemScreen(platform::Machine& m, console::Cycle& c, int toolbar);

}  // namespace zub::screens
