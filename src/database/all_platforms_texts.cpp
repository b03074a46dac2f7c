/*
 * Searches the cheat texts in two passes. The first asks each platform's index and notes those
 * that give no answer; their indexes are built on screen and asked again. Only then are the game
 * records read, and a game is kept when some of its platform's hits belong to it. Both searching
 * and building work on the cycle's current modules, so each runs inside a PlatformModulesInUse for
 * its platform.
 */
#include "database/all_platforms_texts.h"

#include <vector>

#include "console/box.h"
#include "console/console.h"
#include "console/number_text.h"
#include "console/resource_texts.h"
#include "database/text_index/index_offer.h"
#include "database/text_index/text_index.h"
#include "state/index_record.h"

namespace zub::database {
namespace {

using Hits = std::optional<std::vector<state::CheatHit>>;

// Whether the platform has modules of its own to search: its index module
// (unless an earlier platform's) or a user module.
bool HasOwnModules(const PlatformModules& p) {
  return (p.ownsIndexModule && !p.indexPath.empty()) || !p.userModules.empty();
}

// No value means the index could not answer and has to be built; an empty vector means it answered
// and nothing matched.
Hits SearchPlatform(platform::Machine& m, state::Cycle& c, const PlatformModules& p,
                    const std::string& words) {
  const PlatformModulesInUse modules(c, p);
  return text_index::SearchCurrentCheatTextIndex(m, c, words);
}

// Builds the indexes of the platforms `which` on a cleared screen, on one line
// that names each platform in turn; false when Esc stopped a build or an index
// could not be stored.
bool BuildIndexesOnScreen(platform::Machine& m, state::Cycle& c,
                          const std::vector<PlatformModules>& platforms,
                          const std::vector<size_t>& which) {
  console::SetColor(m, 7, 0);
  console::ClearScreen(m);
  console::WriteLine(m, console::ResourceText(
                            c, 457,
                            "Building the indexes of the cheat texts of every platform (Esc stops "
                            "it)\xF7"
                            "Die Indizes der Cheat-Texte aller Systeme werden erstellt (Esc bricht "
                            "ab)"));
  console::WriteLine(m, "");
  const int row = console::CursorRow(m);
  for (size_t n = 0; n < which.size(); ++n) {
    const PlatformModules& p = platforms[which[n]];
    // NumberText brings its own blanks, so the second of five platforms reads "  2 / 5  ".
    const std::string count = " " + console::NumberText(static_cast<int64_t>(n + 1)) + "/" +
                              console::NumberText(static_cast<int64_t>(which.size())) + " ";
    console::Locate(m, row, 1);
    // Lives for one round of the loop, so the modules are put back before the next platform and
    // also when a stopped build returns early.
    const PlatformModulesInUse modules(c, p);
    if (!text_index::BuildCheatTextIndexOnLine(m, c, console::PadOrCut(p.key, 8) + count))
      return false;
  }
  return true;
}

}  // namespace

std::optional<PlatformGames> FindCheatTextsOnAllPlatforms(platform::Machine& m, state::Cycle& c,
                                                          const std::string& words) {
  PlatformGames found{EveryPlatformModules(m, c), {}};
  std::vector<Hits> hits(found.platforms.size());
  std::vector<size_t> missing;
  for (size_t k = 0; k < found.platforms.size(); ++k) {
    // A platform with nothing to search keeps an empty optional but is not counted as missing, so
    // no index is built for it.
    if (!HasOwnModules(found.platforms[k])) continue;
    hits[k] = SearchPlatform(m, c, found.platforms[k], words);
    if (!hits[k]) missing.push_back(k);
  }
  if (!missing.empty()) {
    if (!BuildIndexesOnScreen(m, c, found.platforms, missing)) return std::nullopt;
    for (size_t k : missing) hits[k] = SearchPlatform(m, c, found.platforms[k], words);
  }
  for (size_t k = 0; k < found.platforms.size(); ++k) {
    if (!hits[k] || hits[k]->empty()) continue;
    // The record already carries status 100 + k for user module k here, so status and position
    // together tell which hits are this game's.
    AddPlatformGames(m, c, found, k, [&platformHits = *hits[k]](PlatformGame& game) {
      game.hits =
          text_index::CheatTextHitsOf(platformHits, game.record[state::record::kStatus],
                                      state::RecordInt32(game.record, state::record::kPosition));
      return !game.hits.empty();
    });
  }
  SortPlatformGames(found);
  return found;
}

}  // namespace zub::database
