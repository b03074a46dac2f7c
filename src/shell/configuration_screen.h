// The configuration screen: mode 0 shows it and saves; mode 2 saves at once and
// restarts.
#pragma once

#include "console/cycle.h"
#include "platform/machine.h"

namespace zub::shell {

void ConfigurationScreen(platform::Machine& m, console::Cycle& c, int mode);

}  // namespace zub::shell
