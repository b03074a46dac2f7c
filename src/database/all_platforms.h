// What the searches over every platform share: each platform's modules (its
// index module and user modules), the entries of their index members as that
// platform's game list takes them, and the list of the games found, sorted by
// name with each game's platform key, Enter opening a game's cheats from its
// own platform's modules. The current platform stays as it is.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "state/cycle.h"

namespace zub::database {

// The modules one platform's game list is made of.
struct PlatformModules {
  std::string key;
  std::string indexModule;  // as the platform table names it
  std::string indexPath;    // as located; "" when it is missing
  // False when an earlier platform names the same index module: its entries are
  // listed once, with that platform.
  bool ownsIndexModule = true;
  std::vector<std::string> userModules;  // as ModuleList holds them for the platform
};

// Every platform of the platform table once, with its user modules.
std::vector<PlatformModules> EveryPlatformModules(platform::Machine& m, state::Cycle& c);

// While it lives, the cycle's index module (IndexModuleName, ModuleList[-1])
// and user modules are those of one platform; the current platform's come back
// afterwards, also when it ends by an exception.
class PlatformModulesInUse {
 public:
  PlatformModulesInUse(state::Cycle& c, const PlatformModules& p);
  ~PlatformModulesInUse();
  PlatformModulesInUse(const PlatformModulesInUse&) = delete;
  PlatformModulesInUse& operator=(const PlatformModulesInUse&) = delete;

 private:
  state::Cycle& c_;
  std::string indexModuleName_;
  state::ModuleListTable moduleList_;
};

// A game found on one of the platforms.
struct PlatformGame {
  // Its index record as the game list holds it: the name translated, the
  // status 100 + k for user module k, a language code 0 read as 3.
  state::IndexRecordBytes record{};
  std::string name;
  size_t platform = 0;  // in PlatformGames::platforms
  // The game list's order: the name padded to 63 with A to Z folded to lower
  // case, every other code by its value.
  std::string sortKey;
  std::vector<int> hits;  // a text search's cheats holding the words, by place
};

struct PlatformGames {
  std::vector<PlatformModules> platforms;
  std::vector<PlatformGame> games;
};

// Adds the entries of platform `platform` of `found` that `keep` takes:
// entries in use, not "!" headings, of a language the Language setting keeps.
// A module that is missing adds nothing.
void AddPlatformGames(platform::Machine& m, state::Cycle& c, PlatformGames& found, size_t platform,
                      const std::function<bool(PlatformGame&)>& keep);

// Sorted by name as the game list is (A to Z folded), then by platform key.
void SortPlatformGames(PlatformGames& found);

// The list of the games found in the game list's box, until Esc; a game's
// cheats with hits open on the first place of `hitWords`.
void ShowPlatformGames(platform::Machine& m, state::Cycle& c, const PlatformGames& found,
                       const std::string& hitWords = {});

}  // namespace zub::database
