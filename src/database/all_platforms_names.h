// The name search over every platform of the platform table: the games whose
// names hold the words, read straight from each platform's index module, listed
// by name with their platform's key; Enter opens a game's cheat list from its
// own platform's module. The current platform stays as it is.
#pragma once

#include <string>
#include <vector>

#include "platform/machine.h"
#include "state/cycle.h"

namespace zub::database {

// One game found: its index record, its name and its platform.
struct PlatformNameHit {
  state::IndexRecordBytes record{};
  std::string name;
  std::string platformKey;
  std::string indexModule;  // the platform's index module as the table names it
  // The game list's order: the name padded to 63 with A to Z folded to lower
  // case, every other code by its value.
  std::string sortKey;
};

// The games of every platform whose names hold `words`, sorted by name as the
// game list is (A to Z folded), then by platform key. Entries not in use, the
// "!" headings and entries of a language the Language setting leaves out are
// skipped; a platform whose module is missing adds nothing.
std::vector<PlatformNameHit> FindNamesOnAllPlatforms(platform::Machine& m, state::Cycle& c,
                                                     const std::string& words);

// The list of the games found for `words`, until Esc.
void ShowNamesOnAllPlatforms(platform::Machine& m, state::Cycle& c, const std::string& words);

}  // namespace zub::database
