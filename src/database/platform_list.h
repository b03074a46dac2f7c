// The platform list: "Systems" of "systems.zbm".
#pragma once

#include "console/cycle.h"
#include "platform/machine.h"

namespace zub::database {

void LoadPlatformList(platform::Machine& m, console::Cycle& c);

}  // namespace zub::database
