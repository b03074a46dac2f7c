// The platforms and games of a database folder as the web site lists them:
// each platform of the platform list, and those only user modules name, with
// the entries of its index module and of its user modules, sorted by name as
// the game list is.
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"
#include "state/cycle.h"
#include "zbmdump/site_texts.h"

namespace zub::zbmdump::site {

// Status 1 to 99 marks a new entry; user module k's entries get 100 + k.
inline constexpr int kFirstUserStatus = 100;

struct Game {
  std::string name;    // CP437, translated
  std::string module;  // host path of the module of its cheat list
  std::string sortKey;
  int status = 0;
  int32_t position = 0;
  int cheats = 0;
  std::string userModule;  // the user module's file name, for its entries
};

struct Platform {
  std::string key, english, german;  // CP437; a missing name is the key
  std::vector<Game> games;
};

// The platforms of the database in host folder `db` (the current directory,
// where the platform list is found) that have games, in the list's order.
std::vector<Platform> ReadPlatforms(platform::Machine& m, state::Cycle& c,
                                    const std::filesystem::path& db, ModuleTexts& texts);

// A file name for `cp437` below a folder, unique there in any letter case.
std::string UniqueStem(std::string_view cp437, std::set<std::string>& taken);

}  // namespace zub::zbmdump::site
