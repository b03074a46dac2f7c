/*
 * Builds module files of any size from random draws that depend on nothing but the options. All
 * entry names are made first, from an engine of their own; a second engine then feeds everything
 * else through one WordDraws, module after module. Each draw moves that engine on, so adding,
 * dropping or reordering a draw changes all that follows it in the files. EntryModule puts one
 * module together in memory, and WriteSyntheticDatabase hands it its share of the names and writes
 * it out.
 */
#include "writer/synthetic_database.h"

#include <array>
#include <random>

#include "writer/module_writer.h"

namespace zub::writer {
namespace {

constexpr std::array<const char*, 16> kWords = {
    "Quest",  "dragon", "Space", "racer",  "Ninja", "castle", "Doom",  "island",
    "Legend", "zero",   "Star",  "hunter", "Metal", "empire", "Turbo", "knight"};

// Draws one title: an optional "!", one to four words, an optional code from 0x81 to 0x94 and a
// number from 0 to 999.
std::string SyntheticName(std::mt19937& random) {
  std::string name;
  if (random() % 50 == 0) name += "!";
  int words = 1 + static_cast<int>(random() % 4);
  for (int w = 0; w < words; ++w) {
    if (w) name += ' ';
    std::string word = kWords[random() % kWords.size()];
    // Bit 0x20 is the only difference between the two cases of an ASCII letter: "Quest" becomes
    // "quest" and "dragon" becomes "Dragon".
    if (random() % 3 == 0) word[0] = static_cast<char>(word[0] ^ 0x20);  // other case
    name += word;
  }
  if (random() % 100 == 0) name += static_cast<char>(0x81 + random() % 20);  // CP437 letters
  name += " " + std::to_string(random() % 1000);
  // The longest name these draws can give has 33 bytes (1 + 4 * 6 + 3 + 1 + 4), so the cut takes
  // effect only if longer words or more of them are added.
  return name.substr(0, 63);
}

constexpr std::array<const char*, 16> kSyllables = {"ka",  "lo", "mi",  "ra", "zu",  "te",
                                                    "ban", "no", "shi", "vo", "gre", "dul",
                                                    "pe",  "xo", "rin", "ta"};
constexpr std::array<const char*, 12> kCheatWords = {"level", "select", "ammo", "infinite",
                                                     "lives", "debug",  "menu", "code",
                                                     "press", "start",  "hold", "warp"};
// CP437 bytes written as escapes. The literal is split before the "e" because a hex escape takes
// in all hex digits that follow, and "e" is one.
constexpr std::array<const char*, 6> kGermanWords = {"Fu\xE1",
                                                     "Gr\x94\xE1"
                                                     "e",
                                                     "M\x81nzen",
                                                     "Schl\x81ssel",
                                                     "W\x84hle",
                                                     "Leben"};
// Triples, pairs and cheat words: 4096 + 256 + 12 = 4364. The quadruples bring the large
// vocabulary to 69900.
constexpr uint32_t kVocabulary = 16 * 16 * 16 + 16 * 16 + kCheatWords.size();
constexpr uint32_t kLargeVocabulary = 16 * 16 * 16 * 16 + kVocabulary;

// Words drawn from the vocabulary: the cheat words first, then syllable pairs
// and triples, and with many words quadruples too.
struct WordDraws {
  // A reference, so the draws advance the caller's engine; the engine must outlive this object.
  std::mt19937& random;
  bool manyWords = false;

  // Past the cheat words, k is read as base 16 digits, lowest first, each picking a syllable: 30
  // becomes 18, digits 2 and 1, "milo". The modulo on the third digit matters in the small
  // vocabulary too, where k reaches 4351: 4096 / 256 is 16, which wraps to "ka".
  std::string Word(uint32_t k) const {
    if (k < kCheatWords.size()) return kCheatWords[k];
    k -= static_cast<uint32_t>(kCheatWords.size());
    std::string word = std::string(kSyllables[k % 16]) + kSyllables[(k / 16) % 16];
    if (k >= 256) word += kSyllables[(k / 256) % 16];
    if (manyWords && k >= 4096) word += kSyllables[(k / 4096) % 16];
    return word;
  }
  // Common words often, rare ones seldom: the cube of an even draw.
  std::string Draw() {
    // u can be exactly 1, so the factor is size - 1 to stay inside the vocabulary. In the small
    // one, a u of 0.5 gives word 545 (0.125 * 4363), and about 14 of 100 draws fall on the 12
    // cheat words.
    const double u = static_cast<double>(random()) / static_cast<double>(std::mt19937::max());
    const uint32_t size = manyWords ? kLargeVocabulary : kVocabulary;
    return Word(static_cast<uint32_t>(u * u * u * (size - 1)));
  }
  std::string Words(int count) {
    std::string text;
    for (int k = 0; k < count; ++k) text += (k ? " " : "") + Draw();
    return text;
  }
};

// Where an entry's cheat list lies in its module and how many cheats it holds; the defaults suit
// the one shared list, of which only the position is filled in.
struct EntryCheats {
  int32_t position = 0;
  int count = 1;
};

// The entry's own cheat list of `count` text cheats; their texts go to `texts`.
EntryCheats OwnCheats(ModuleWriter& w, const std::string& moduleName, size_t entry, int count,
                      WordDraws& draws, std::vector<std::pair<std::string, std::string>>& texts) {
  std::mt19937& random = draws.random;
  static constexpr std::array<const char*, 4> kLetters = {"M", "E", "G", "B"};
  std::vector<CheatRow> groups;
  for (int k = 0; k < count; ++k) {
    const std::string member = "t" + std::to_string(entry) + "_" + std::to_string(k);
    // The values in braces are evaluated from left to right, which fixes the order of the draws.
    groups.push_back({moduleName, member, draws.Words(2), draws.Words(2), "1", "0",
                      kLetters[random() % kLetters.size()], draws.Words(4), draws.Words(4)});
    // The text gets an engine of its own, seeded by a single draw, so its length does not affect
    // the draws after it.
    texts.emplace_back(member,
                       SyntheticCheatText(static_cast<uint32_t>(random()), draws.manyWords));
  }
  return {w.AddCheatList(groups), count};
}

// A module of `count` entries named from `names` at `first`: all sharing one
// cheat list, or each with text cheats of its own. As the packer lays modules
// out: the `leading` members first, then the cheat lists, the texts and the index.
ModuleWriter EntryModule(const std::vector<std::string>& names, size_t first, size_t count,
                         const std::string& moduleName, int textCheats, WordDraws& draws,
                         const std::vector<std::pair<std::string, std::string>>& leading = {}) {
  std::mt19937& random = draws.random;
  ModuleWriter w;
  for (const auto& [member, line] : leading) w.AddLines(member, {line});
  // Texts are collected here and added only after the last cheat list, while each list is added at
  // once because the index record needs its position.
  std::vector<std::pair<std::string, std::string>> texts;
  EntryCheats shared;
  if (textCheats == 0) {
    shared.position = w.AddCheatList({{"", "tips", "Tipps", "Tips", "1", "0", "B", "", ""}});
    texts.emplace_back("tips", "~E\r\nPress Start.\r\n");
  }
  std::vector<IndexRecordBytes> records;
  records.reserve(count);
  for (size_t k = first; k < first + count; ++k) {
    // About one entry in ten gets a status from 1 to 99; the second draw happens only for those.
    int status = random() % 10 == 0 ? 1 + static_cast<int>(random() % 99) : 0;
    int language = 1 + static_cast<int>(random() % 3);
    const EntryCheats cheats =
        textCheats == 0 ? shared : OwnCheats(w, moduleName, k, textCheats, draws, texts);
    records.push_back(MakeEntryRecord({.name = names[k],
                                       .cheatListPosition = cheats.position,
                                       .status = status,
                                       .language = language,
                                       .cheats = cheats.count}));
  }
  for (const auto& [member, text] : texts) w.AddText(member, text);
  w.AddIndex("index", records);
  return w;
}

}  // namespace

std::string SyntheticCheatText(uint32_t seed, bool manyWords) {
  std::mt19937 random(seed);
  WordDraws draws{random, manyWords};
  std::string text = "~E\r\n" + draws.Words(6) + "\r\n" + draws.Words(4) + "\r\n~G\r\n";
  text += std::string(kGermanWords[random() % kGermanWords.size()]) + " " + draws.Words(3);
  return text + "\r\n";
}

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
  // Names for all modules are made in one go: 100000 entries and 5 user modules of 20 need 100100.
  auto total = static_cast<size_t>(options.entries) +
               static_cast<size_t>(options.userModules) * options.entriesPerUserModule;
  db.names = SyntheticNames(static_cast<int>(total), options.seed);
  // Another seed than the names use, so the contents do not follow the same sequence of numbers.
  std::mt19937 random(options.seed + 1);
  WordDraws draws{random, options.manyWords};

  ModuleWriter systems;
  // The last line must stay the name of the index module file written below.
  systems.AddLines("Systems", {"-", "PC", "PC (DOS/Windows)", "PC (DOS/Windows)", "index.zbm"});
  db.systemsPath = dir + "/systems.zbm";
  systems.WriteTo(db.systemsPath);

  ModuleWriter index = EntryModule(db.names, 0, static_cast<size_t>(options.entries), "index.zbm",
                                   options.textCheatsPerEntry, draws,
                                   {{"[CompDate]", options.compDate},
                                    {"[IssueE]", options.issue},
                                    {"[IssueG]", options.issue},
                                    {"[ShortE]", "Synthetic"},
                                    {"[ShortG]", "Synthetic"}});
  db.indexPath = dir + "/index.zbm";
  index.WriteTo(db.indexPath);

  // Start of the next module's share of the names: with 100000 index entries and 20 per user
  // module, user1 takes 100000 to 100019 and user2 starts at 100020.
  size_t next = static_cast<size_t>(options.entries);
  for (int u = 1; u <= options.userModules; ++u) {
    auto count = static_cast<size_t>(options.entriesPerUserModule);
    const std::string name = "user" + std::to_string(u) + ".zbm";
    ModuleWriter user = EntryModule(db.names, next, count, name, options.textCheatsPerEntry, draws);
    next += count;
    db.userModulePaths.push_back(dir + "/" + name);
    user.WriteTo(db.userModulePaths.back());
  }
  return db;
}

}  // namespace zub::writer
