// The platform list: "Systems" of "systems.zbm".
#pragma once

#include <string_view>

#include "platform/machine.h"
#include "state/cycle.h"

namespace zub::database {

// A platform key from a module becomes the setting Platform, saved as the line
// "Platform=" + key and read back from it: a key is taken only when it reads back
// as itself, so not empty, without a control character (a line end would add
// lines to the settings file), a ";" (where the value read ends) or a blank at
// either end (which the reading trims).
bool UsablePlatformKey(std::string_view key);

// Records whose key is not usable, or whose index module is no bare file name,
// are left out.
void LoadPlatformList(platform::Machine& m, state::Cycle& c);

}  // namespace zub::database
