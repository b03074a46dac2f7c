// The search in cheat texts over every platform. Each platform's cheats are
// found in that platform's own index of its cheat texts, the one its search in
// cheat texts makes and uses (in the shared work directory, checked against
// every module it covers); the indexes missing or out of date are built first,
// one platform after the other with a progress bar, Esc stopping. The games
// with a cheat that holds the words are listed by name with their platform's
// key; Enter opens a game's cheat list, its cheats with hits marked, each
// opening the viewer on the first place that holds the words.
#pragma once

#include <optional>
#include <string>

#include "database/all_platforms.h"
#include "platform/machine.h"
#include "state/cycle.h"

namespace zub::database {

// The games of every platform with a cheat holding `words` (all of them, in
// the languages the Language setting keeps, as the search in cheat texts
// matches them), sorted by name, each with its cheats that do. Nothing when
// Esc stopped the build of an index or one could not be stored.
std::optional<PlatformGames> FindCheatTextsOnAllPlatforms(platform::Machine& m, state::Cycle& c,
                                                          const std::string& words);

}  // namespace zub::database
