// A generated cheat collection of the public one's size: 44 system folders,
// 28,000 cheat files, 1.27 million cheats, with the untidy cases of real files
// mixed in (CR LF, byte-order marks, bare values, missing and wrong counts,
// quoted values over two lines, no final line end, UTF-8 and Japanese text, the
// odd Windows-1252 byte, memory cheats with rumble keys, file names up to 142
// characters, other files beside the cheat files), its largest system 4,000 files
// with 670,000 cheats. The same options always give
// the same files.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ascii_text.h"

namespace zub::bench {

struct ChtCollectionOptions {
  int systems = 44;
  int files = 28000;
  long cheats = 1270000;
  int largestSystemFiles = 4000;      // the first system's share of the files
  long largestSystemCheats = 670000;  // and of the cheats (0: as many a file as the others)
  uint32_t seed = 7;
};

// What was really written. The cheats are those in the files' bodies, so the sum of the "cheats ="
// lines can differ, and the README.md files are not counted.
struct ChtCollection {
  std::vector<std::string> systems;  // folder names, the largest first
  int files = 0;
  long cheats = 0;
};

namespace cht_detail {

// The order matters: the first name gets the largest share, and a collection of fewer systems
// takes its names from the front.
inline const std::vector<std::string>& SystemNames() {
  static const std::vector<std::string> names = {"Nintendo - Super Nintendo Entertainment System",
                                                 "Nintendo - Nintendo Entertainment System",
                                                 "Sega - Mega Drive - Genesis",
                                                 "Sony - PlayStation",
                                                 "Nintendo - Game Boy Advance",
                                                 "Nintendo - Game Boy",
                                                 "Nintendo - Game Boy Color",
                                                 "Nintendo - Nintendo 64",
                                                 "Nintendo - Nintendo DS",
                                                 "Sony - PlayStation 2",
                                                 "Sony - PlayStation Portable",
                                                 "Nintendo - GameCube",
                                                 "Nintendo - Wii",
                                                 "Sega - Master System - Mark III",
                                                 "Sega - Game Gear",
                                                 "Sega - Saturn",
                                                 "Sega - Dreamcast",
                                                 "Sega - Mega-CD - Sega CD",
                                                 "Sega - 32X",
                                                 "Sega - SG-1000",
                                                 "NEC - PC Engine - TurboGrafx 16",
                                                 "NEC - PC Engine CD - TurboGrafx-CD",
                                                 "NEC - PC Engine SuperGrafx",
                                                 "SNK - Neo Geo",
                                                 "SNK - Neo Geo CD",
                                                 "SNK - Neo Geo Pocket",
                                                 "SNK - Neo Geo Pocket Color",
                                                 "Atari - 2600",
                                                 "Atari - 7800",
                                                 "Atari - Jaguar",
                                                 "Atari - Lynx",
                                                 "Bandai - WonderSwan",
                                                 "Bandai - WonderSwan Color",
                                                 "Coleco - ColecoVision",
                                                 "GCE - Vectrex",
                                                 "Microsoft - MSX",
                                                 "Microsoft - MSX2",
                                                 "Nintendo - Family Computer Disk System",
                                                 "Nintendo - Virtual Boy",
                                                 "Nintendo - Pokemon Mini",
                                                 "The 3DO Company - 3DO",
                                                 "FBNeo - Arcade Games",
                                                 "MAME 2003-Plus",
                                                 "Unknown Corp - Dreamboy"};
  return names;
}

// A xorshift generator with its whole state in one number. One instance is passed through all the
// helpers, so adding, dropping or reordering a single draw changes everything generated after it.
class Random {
 public:
  // The + 1 gives seed 0 the state 1; from a state of 0 the shifts in Next would yield 0 for ever.
  // State 1 gives 270369 as its first number.
  explicit Random(uint32_t seed) : state_(seed * 2654435761u + 1) {}
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  // Gives 0 to n - 1; n must be above 0, as it is the divisor.
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }

 private:
  uint32_t state_;
};

inline std::string Description(Random& r, int k) {
  static const char* const kWords[] = {"Infinite",   "lives",   "health",      "Max",
                                       "money",      "Always",  "first place", "Stage select",
                                       "Invincible", "ammo",    "Moon jump",   "Have all",
                                       "items",      "weapons", "timer"};
  std::string d = kWords[r.Below(15)];
  d += std::string(" ") + kWords[r.Below(15)];
  // Four of the 40 outcomes, about one description in ten, add something odd. Case 3 puts in a
  // bare LF even when the file's line ends are CR LF.
  switch (r.Below(40)) {
    case 0: d += " f\xC3\xBCr Spieler 2"; break;      // UTF-8 umlaut
    case 1: d += " \xE7\x84\xA1\xE9\x99\x90"; break;  // Japanese
    case 2: d += " (Caf\xE9)"; break;                 // Windows-1252
    case 3: d += "\n(press Select)"; break;           // two lines
    default: break;
  }
  // The number comes last, after any odd part, and keeps the descriptions within a file distinct
  // even when the same words are drawn.
  return d + " " + std::to_string(k + 1);
}

// One cheat file's text; `untidy` picks the odd cases of this file.
inline std::string CheatFile(Random& r, int cheats, uint32_t untidy) {
  const bool crlf = untidy % 7 == 0, bare = untidy % 5 == 0, noCount = untidy % 13 == 0,
             wrongCount = untidy % 17 == 0, noFinalEnd = untidy % 9 == 0, bom = untidy % 11 == 0,
             memory = untidy % 10 == 3;
  const std::string eol = crlf ? "\r\n" : "\n";
  std::string text = bom ? "\xEF\xBB\xBF" : "";
  if (untidy % 19 == 0) text += "# found with a cheat search" + eol;
  if (!noCount) {
    text += "cheats = " + std::to_string(wrongCount ? cheats + 2 : cheats) + eol + eol;
  }
  for (int k = 0; k < cheats; ++k) {
    const std::string p = "cheat" + std::to_string(k) + "_";
    text += p + "desc = \"" + Description(r, k) + "\"" + eol;
    if (memory && k % 2 == 0) {
      for (const char* key :
           {"address", "address_bit_position", "big_endian", "cheat_type", "handler",
            "memory_search_size", "repeat_add_to_address", "repeat_add_to_value", "repeat_count",
            "rumble_port", "rumble_primary_duration", "rumble_primary_strength", "rumble_type",
            "rumble_value", "value"}) {
        std::string v = std::to_string(r.Below(65536));
        if (std::string(key) == "big_endian") v = "false";
        text += p + key + " = \"" + v + "\"" + eol;
      }
      text += p + "code = \"\"" + eol;
    } else {
      std::string code = platform::HexText(r.Next(), 8);
      for (int extra = r.Below(3); extra > 0; --extra) code += "+" + platform::HexText(r.Next(), 8);
      text += p + "code = " + (bare ? code : "\"" + code + "\"") + eol;
    }
    text += p + "enable = " + (bare ? "false" : "\"false\"") + eol;
    if (k + 1 < cheats) text += eol;
  }
  if (noFinalEnd) text.resize(text.size() - eol.size());
  return text;
}

// The running number n keeps names apart when the same words are drawn, across the whole
// collection and not just within a folder.
inline std::string GameName(Random& r, int n, uint32_t untidy) {
  static const char* const kWords[] = {"Super", "Mega",  "Dragon", "Star",  "Quest",  "Racer",
                                       "Kaiju", "Pixel", "Tank",   "Ninja", "Soccer", "Castle"};
  std::string name =
      std::string(kWords[r.Below(12)]) + " " + kWords[r.Below(12)] + " " + std::to_string(n);
  // The literal is split after \xBC because the c that follows is a hex digit and would be read as
  // part of the escape.
  if (untidy % 23 == 0)
    name +=
        " - Die R\xC3\xBC"
        "ckkehr";
  name += untidy % 3 == 0 ? " (USA)" : " (Europe) (En,Fr,De)";
  if (untidy % 31 == 0) {  // up to the longest names of the public collection
    name += " - The Very Long Subtitle of the Special Collector's Limited Edition (Disc 1)";
    name += " (Rev 2) (GameShark)";
    // 138 bytes and ".cht" make the 142 of the longest names. The cut bites when both additions
    // meet, as with untidy 713, which is divisible by 23 and by 31.
    name.resize(std::min<size_t>(name.size(), 138));
  }
  return name + ".cht";
}

}  // namespace cht_detail

// Writes the collection into `root` (which must not exist or be empty).
inline ChtCollection WriteChtCollection(const std::filesystem::path& root,
                                        const ChtCollectionOptions& o = {}) {
  namespace fs = std::filesystem;
  cht_detail::Random r(o.seed);
  ChtCollection made;
  const auto& names = cht_detail::SystemNames();
  // The first system gets its share; the others split the rest with some spread.
  std::vector<int> filesPer(static_cast<size_t>(o.systems), 0);
  filesPer[0] = o.largestSystemFiles;
  int rest = o.files - o.largestSystemFiles;
  for (int s = 1; s < o.systems; ++s) {
    const int left = o.systems - s;
    int share = left == 1 ? rest : rest / left + (s % 2 ? rest / left / 2 : -(rest / left / 2));
    filesPer[static_cast<size_t>(s)] = share;
    rest -= share;
  }
  // The largest system holds many more cheats a file than the others, as the
  // public collection's does; each part's cheats are shared out on their own.
  const bool ownShare = o.largestSystemCheats > 0 && o.systems > 1;
  long cheatsLeft = ownShare ? o.largestSystemCheats : o.cheats;
  int filesLeft = ownShare ? o.largestSystemFiles : o.files;
  for (int s = 0; s < o.systems; ++s) {
    if (ownShare && s == 1) {
      cheatsLeft = o.cheats - o.largestSystemCheats;
      filesLeft = o.files - o.largestSystemFiles;
    }
    const std::string folder = names[static_cast<size_t>(s) % names.size()];
    fs::create_directories(root / folder);
    made.systems.push_back(folder);
    std::ofstream(root / folder / "README.md") << "# " << folder << "\nNot a cheat file.\n";
    for (int f = 0; f < filesPer[static_cast<size_t>(s)]; ++f) {
      const uint32_t untidy = r.Next() % 1000;
      // Mostly short lists, a few long ones that need splitting, around the mean
      // of what is left; the last file takes the rest so the total is exact.
      const long mean = std::max(1L, cheatsLeft / filesLeft);
      long n = untidy % 97 == 0 ? mean * 6 : 1 + r.Below(static_cast<int>(2 * mean - 1));
      if (filesLeft == 1) n = cheatsLeft;
      n = std::max(1L, std::min(n, cheatsLeft - (filesLeft - 1)));
      const std::string text = cht_detail::CheatFile(r, static_cast<int>(n), untidy);
      std::ofstream(root / folder / cht_detail::GameName(r, made.files, untidy), std::ios::binary)
          << text;
      ++made.files;
      made.cheats += n;
      cheatsLeft -= n;
      --filesLeft;
    }
  }
  return made;
}

}  // namespace zub::bench
