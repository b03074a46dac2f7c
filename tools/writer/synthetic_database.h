// Synthetic databases for benchmarks and large tests: an index module with many
// entries, a platform list naming it, and user modules, written in seconds. The
// same options always give the same files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zub::writer {

struct SyntheticDatabaseOptions {
  int entries = 100000;  // entries of the index module
  int userModules = 5;   // user1.zbm, user2.zbm, ...
  int entriesPerUserModule = 20;
  // 0: every entry shares one short cheat list. Otherwise each entry has a list
  // of its own with this many text cheats (titles, descriptions and an English
  // and a German section, stored as members), for the search through the cheats.
  int textCheatsPerEntry = 0;
  // Texts drawn from about 70,000 words instead of about 4,400, as the codes,
  // names and words of a real collection make many.
  bool manyWords = false;
  uint32_t seed = 1;
  std::string issue = "Synthetic issue";
  std::string compDate = "2026-12-24";
};

struct SyntheticDatabase {
  std::string systemsPath;
  std::string indexPath;
  std::vector<std::string> userModulePaths;
  std::vector<std::string> names;  // every entry name, index module first
};

// A cheat text of the synthetic database: an English and a German section of
// words drawn from a fixed vocabulary (common words often, rare ones seldom),
// the German one with umlauts and sharp s.
std::string SyntheticCheatText(uint32_t seed, bool manyWords = false);

// Game titles of mixed case, some marked with "!", a few holding codes above 127.
std::vector<std::string> SyntheticNames(int count, uint32_t seed);

// Writes systems.zbm, index.zbm and the user modules (platform "PC") into the host
// directory `dir`.
SyntheticDatabase WriteSyntheticDatabase(const std::string& dir,
                                         const SyntheticDatabaseOptions& options);

}  // namespace zub::writer
