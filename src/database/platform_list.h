// The platform list: "Systems" of "systems.zbm".
#pragma once

#include "state/cycle.h"
#include "platform/machine.h"

namespace zub::database {

void LoadPlatformList(platform::Machine& m, state::Cycle& c);

}  // namespace zub::database
