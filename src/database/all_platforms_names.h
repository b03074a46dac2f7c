// The name search over every platform of the platform table: the games whose
// names hold the words, read straight from each platform's index module and
// user modules, listed by name with their platform's key; Enter opens a game's
// cheat list from its own platform's modules. The current platform stays as it
// is.
#pragma once

#include <string>

#include "database/all_platforms.h"
#include "platform/machine.h"
#include "state/cycle.h"

namespace zub::database {

// The games of every platform whose names (translated as the game list's are)
// hold `words`, sorted by name.
PlatformGames FindNamesOnAllPlatforms(platform::Machine& m, state::Cycle& c,
                                      const std::string& words);

// The list of the games found for `words`, until Esc.
void ShowNamesOnAllPlatforms(platform::Machine& m, state::Cycle& c, const std::string& words);

}  // namespace zub::database
