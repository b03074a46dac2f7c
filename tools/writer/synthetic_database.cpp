#include "writer/synthetic_database.h"

#include <array>
#include <random>

#include "writer/module_writer.h"

namespace zub::writer {
namespace {

constexpr std::array<const char*, 16> kWords = {
    "Quest",  "dragon", "Space", "racer",  "Ninja", "castle", "Doom",  "island",
    "Legend", "zero",   "Star",  "hunter", "Metal", "empire", "Turbo", "knight"};

std::string SyntheticName(std::mt19937& random) {
  std::string name;
  if (random() % 50 == 0) name += "!";
  int words = 1 + static_cast<int>(random() % 4);
  for (int w = 0; w < words; ++w) {
    if (w) name += ' ';
    std::string word = kWords[random() % kWords.size()];
    if (random() % 3 == 0) word[0] = static_cast<char>(word[0] ^ 0x20);  // other case
    name += word;
  }
  if (random() % 100 == 0) name += static_cast<char>(0x81 + random() % 20);  // CP437 letters
  name += " " + std::to_string(random() % 1000);
  return name.substr(0, 63);
}

// A module of `count` entries named from `names` at `first`, all sharing one
// cheat list.
ModuleWriter EntryModule(const std::vector<std::string>& names, size_t first, size_t count,
                         std::mt19937& random) {
  ModuleWriter w;
  int32_t cheats = w.AddCheatList({{"", "tips", "Tipps", "Tips", "1", "0", "B", "", ""}});
  w.AddText("tips", "~E\r\nPress Start.\r\n");
  std::vector<IndexRecordBytes> records;
  records.reserve(count);
  for (size_t k = first; k < first + count; ++k) {
    int status = random() % 10 == 0 ? 1 + static_cast<int>(random() % 99) : 0;
    int language = 1 + static_cast<int>(random() % 3);
    records.push_back(MakeEntryRecord(
        {.name = names[k], .cheatListPosition = cheats, .status = status,
         .language = language, .cheats = 1}));
  }
  w.AddIndex("index", records);
  return w;
}

}  // namespace

std::vector<std::string> SyntheticNames(int count, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(count));
  for (int k = 0; k < count; ++k) names.push_back(SyntheticName(random));
  return names;
}

SyntheticDatabase WriteSyntheticDatabase(const std::string& dir,
                                         const SyntheticDatabaseOptions& options) {
  SyntheticDatabase db;
  auto total = static_cast<size_t>(options.entries) +
               static_cast<size_t>(options.userModules) * options.entriesPerUserModule;
  db.names = SyntheticNames(static_cast<int>(total), options.seed);
  std::mt19937 random(options.seed + 1);

  ModuleWriter systems;
  systems.AddLines("Systems", {"-", "PC", "PC (DOS/Windows)", "PC (DOS/Windows)", "index.zbm"});
  db.systemsPath = dir + "/systems.zbm";
  systems.WriteTo(db.systemsPath);

  ModuleWriter index = EntryModule(db.names, 0, static_cast<size_t>(options.entries), random);
  index.AddLines("[CompDate]", {options.compDate});
  for (const char* member : {"[IssueE]", "[IssueG]"}) index.AddLines(member, {options.issue});
  for (const char* member : {"[ShortE]", "[ShortG]"}) index.AddLines(member, {"Synthetic"});
  db.indexPath = dir + "/index.zbm";
  index.WriteTo(db.indexPath);

  size_t next = static_cast<size_t>(options.entries);
  for (int u = 1; u <= options.userModules; ++u) {
    auto count = static_cast<size_t>(options.entriesPerUserModule);
    ModuleWriter user = EntryModule(db.names, next, count, random);
    next += count;
    db.userModulePaths.push_back(dir + "/user" + std::to_string(u) + ".zbm");
    user.WriteTo(db.userModulePaths.back());
  }
  return db;
}

}  // namespace zub::writer
