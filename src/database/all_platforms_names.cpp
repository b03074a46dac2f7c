/*
 * Runs the name search by handing AddPlatformGames a filter on each translated name, then sorts
 * what was kept and shows it.
 */
#include "database/all_platforms_names.h"

#include "database/name_search.h"

namespace zub::database {

PlatformGames FindNamesOnAllPlatforms(platform::Machine& m, state::Cycle& c,
                                      const std::string& words) {
  PlatformGames found{EveryPlatformModules(m, c), {}};
  // Folded once here, as the filter runs for every entry that passes the language and heading
  // tests.
  const std::string folded = FoldedSearchWords(words);
  for (size_t k = 0; k < found.platforms.size(); ++k)
    AddPlatformGames(m, c, found, k, [&folded](const PlatformGame& game) {
      return NameHoldsSearch(game.name, folded);
    });
  SortPlatformGames(found);
  return found;
}

void ShowNamesOnAllPlatforms(platform::Machine& m, state::Cycle& c, const std::string& words) {
  ShowPlatformGames(m, c, FindNamesOnAllPlatforms(m, c, words));
}

}  // namespace zub::database
