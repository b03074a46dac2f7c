/*
 * Turns a system folder's name into the platform record of an import and tells how that system's
 * codes are written. ChtPlatformFor looks the folder up in kKnown; for a folder not found there,
 * DerivedKey builds a key from the words of its name, and the name itself is displayed. Either key
 * then passes through FreeKey, which settles clashes with the caller's set of taken keys. That set
 * is the only state carried between calls, so the order of the folders decides which one keeps the
 * plain key. ChtLayoutFor goes by the tables alone and needs no earlier call.
 */
#include "writer/cht_systems.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/ascii_text.h"
#include "writer/cht_text.h"

namespace zub::writer {
namespace {

// The folder is compared exactly, case included, so a different spelling counts as unknown. The
// key also links an entry to kLayouts: changed in one table only, it makes ChtLayoutFor fall back
// to AsWritten.
struct KnownSystem {
  std::string_view folder, key, german, english;
};

// System folder names of the public collections; the display names are what the
// platform selection shows after the key.
constexpr KnownSystem kKnown[] = {
    {"Amstrad - CPC", "CPC", "Amstrad CPC", "Amstrad CPC"},
    {"Amstrad - GX4000", "GX4000", "Amstrad GX4000", "Amstrad GX4000"},
    {"Atari - 2600", "A2600", "Atari 2600", "Atari 2600"},
    {"Atari - 400-800-1200XL", "A800", "Atari 400/800/1200XL", "Atari 400/800/1200XL"},
    {"Atari - 5200", "A5200", "Atari 5200", "Atari 5200"},
    {"Atari - 7800", "A7800", "Atari 7800", "Atari 7800"},
    {"Atari - Jaguar", "JAGUAR", "Atari Jaguar", "Atari Jaguar"},
    {"Atari - Lynx", "LYNX", "Atari Lynx", "Atari Lynx"},
    {"Atari - ST", "ATARIST", "Atari ST", "Atari ST"},
    {"Bandai - WonderSwan", "WS", "Bandai WonderSwan", "Bandai WonderSwan"},
    {"Bandai - WonderSwan Color", "WSC", "Bandai WonderSwan Color", "Bandai WonderSwan Color"},
    {"Coleco - ColecoVision", "COLECO", "Coleco ColecoVision", "Coleco ColecoVision"},
    {"Commodore - 64", "C64", "Commodore 64", "Commodore 64"},
    {"Commodore - Amiga", "AMIGA", "Commodore Amiga", "Commodore Amiga"},
    {"Commodore - VIC-20", "VIC20", "Commodore VIC-20", "Commodore VIC-20"},
    {"DOS", "DOS", "PC (DOS)", "PC (DOS)"},
    {"FBNeo - Arcade Games", "FBNEO", "Spielhalle (FBNeo)", "Arcade games (FBNeo)"},
    {"GCE - Vectrex", "VECTREX", "GCE Vectrex", "GCE Vectrex"},
    {"MAME", "MAME", "Spielhalle (MAME)", "Arcade games (MAME)"},
    {"MAME 2003-Plus", "MAME2003", "Spielhalle (MAME 2003-Plus)", "Arcade games (MAME 2003-Plus)"},
    {"Magnavox - Odyssey2", "ODYSSEY2", "Magnavox Odyssey 2", "Magnavox Odyssey 2"},
    {"Mattel - Intellivision", "INTV", "Mattel Intellivision", "Mattel Intellivision"},
    {"Microsoft - MSX", "MSX", "Microsoft MSX", "Microsoft MSX"},
    {"Microsoft - MSX2", "MSX2", "Microsoft MSX2", "Microsoft MSX2"},
    {"Microsoft - Xbox", "XBOX", "Microsoft Xbox", "Microsoft Xbox"},
    {"NEC - PC Engine - TurboGrafx 16", "PCE", "NEC PC Engine / TurboGrafx-16",
     "NEC PC Engine / TurboGrafx-16"},
    {"NEC - PC Engine CD - TurboGrafx-CD", "PCECD", "NEC PC Engine CD / TurboGrafx-CD",
     "NEC PC Engine CD / TurboGrafx-CD"},
    {"NEC - PC Engine SuperGrafx", "SGX", "NEC PC Engine SuperGrafx", "NEC PC Engine SuperGrafx"},
    {"NEC - PC-FX", "PCFX", "NEC PC-FX", "NEC PC-FX"},
    {"Nintendo - Family Computer Disk System", "FDS", "Nintendo Famicom Disk System",
     "Nintendo Famicom Disk System"},
    {"Nintendo - Game Boy", "GB", "Nintendo Game Boy", "Nintendo Game Boy"},
    {"Nintendo - Game Boy Advance", "GBA", "Nintendo Game Boy Advance",
     "Nintendo Game Boy Advance"},
    {"Nintendo - Game Boy Color", "GBC", "Nintendo Game Boy Color", "Nintendo Game Boy Color"},
    {"Nintendo - GameCube", "GC", "Nintendo GameCube", "Nintendo GameCube"},
    {"Nintendo - Nintendo 3DS", "3DS", "Nintendo 3DS", "Nintendo 3DS"},
    {"Nintendo - Nintendo 64", "N64", "Nintendo 64", "Nintendo 64"},
    {"Nintendo - Nintendo 64DD", "N64DD", "Nintendo 64DD", "Nintendo 64DD"},
    {"Nintendo - Nintendo DS", "NDS", "Nintendo DS", "Nintendo DS"},
    {"Nintendo - Nintendo DSi", "NDSI", "Nintendo DSi", "Nintendo DSi"},
    {"Nintendo - Nintendo Entertainment System", "NES", "Nintendo Entertainment System",
     "Nintendo Entertainment System"},
    {"Nintendo - Pokemon Mini", "POKEMINI", "Nintendo Pokemon Mini", "Nintendo Pokemon Mini"},
    {"Nintendo - Satellaview", "BSX", "Nintendo Satellaview", "Nintendo Satellaview"},
    {"Nintendo - Sufami Turbo", "SUFAMI", "Bandai Sufami Turbo", "Bandai Sufami Turbo"},
    {"Nintendo - Super Nintendo Entertainment System", "SNES", "Super Nintendo (SNES)",
     "Super Nintendo Entertainment System"},
    {"Nintendo - Virtual Boy", "VB", "Nintendo Virtual Boy", "Nintendo Virtual Boy"},
    {"Nintendo - Wii", "WII", "Nintendo Wii", "Nintendo Wii"},
    {"Nintendo - Wii U", "WIIU", "Nintendo Wii U", "Nintendo Wii U"},
    {"Philips - CD-i", "CDI", "Philips CD-i", "Philips CD-i"},
    {"Sega - 32X", "32X", "Sega 32X", "Sega 32X"},
    {"Sega - Dreamcast", "DC", "Sega Dreamcast", "Sega Dreamcast"},
    {"Sega - Game Gear", "GG", "Sega Game Gear", "Sega Game Gear"},
    {"Sega - Master System - Mark III", "SMS", "Sega Master System / Mark III",
     "Sega Master System / Mark III"},
    {"Sega - Mega Drive - Genesis", "MD", "Sega Mega Drive / Genesis", "Sega Mega Drive / Genesis"},
    {"Sega - Mega-CD - Sega CD", "MCD", "Sega Mega-CD / Sega CD", "Sega Mega-CD / Sega CD"},
    {"Sega - Naomi", "NAOMI", "Sega Naomi", "Sega Naomi"},
    {"Sega - Naomi 2", "NAOMI2", "Sega Naomi 2", "Sega Naomi 2"},
    {"Sega - SG-1000", "SG1000", "Sega SG-1000", "Sega SG-1000"},
    {"Sega - Saturn", "SATURN", "Sega Saturn", "Sega Saturn"},
    {"Sega - Sega Pico", "PICO", "Sega Pico", "Sega Pico"},
    {"Sharp - X68000", "X68000", "Sharp X68000", "Sharp X68000"},
    {"Sinclair - ZX Spectrum", "ZXSPEC", "Sinclair ZX Spectrum", "Sinclair ZX Spectrum"},
    {"Sinclair - ZX Spectrum +3", "ZXSPEC3", "Sinclair ZX Spectrum +3", "Sinclair ZX Spectrum +3"},
    {"SNK - Neo Geo", "NEOGEO", "SNK Neo Geo", "SNK Neo Geo"},
    {"SNK - Neo Geo CD", "NEOGEOCD", "SNK Neo Geo CD", "SNK Neo Geo CD"},
    {"SNK - Neo Geo Pocket", "NGP", "SNK Neo Geo Pocket", "SNK Neo Geo Pocket"},
    {"SNK - Neo Geo Pocket Color", "NGPC", "SNK Neo Geo Pocket Color", "SNK Neo Geo Pocket Color"},
    {"Sony - PlayStation", "PSX", "Sony PlayStation", "Sony PlayStation"},
    {"Sony - PlayStation 2", "PS2", "Sony PlayStation 2", "Sony PlayStation 2"},
    {"Sony - PlayStation 3", "PS3", "Sony PlayStation 3", "Sony PlayStation 3"},
    {"Sony - PlayStation Portable", "PSP", "Sony PlayStation Portable",
     "Sony PlayStation Portable"},
    {"Sony - PlayStation Vita", "PSVITA", "Sony PlayStation Vita", "Sony PlayStation Vita"},
    {"The 3DO Company - 3DO", "3DO", "3DO Interactive Multiplayer", "3DO Interactive Multiplayer"},
};

constexpr size_t kKeyWidth = 8;
// Applies only to folders outside the table; the names in kKnown are taken as they stand.
constexpr size_t kNameWidth = 40;

// Keys whose module names the database already gives other modules, and the
// prefix the program takes for user modules.
bool ReservedKey(const std::string& key) {
  for (const char* k : {"SYSTEMS", "ZUB98DOS", "INDEX", "GENIND", "NEWS", "SUPPORT", "PATCHLST"}) {
    if (key == k) return true;
  }
  // A backward search from position 0 can match only at the very start: "USERPORT" is reserved,
  // "MYUSER" is not.
  return key.rfind("USER", 0) == 0;
}

// Tests plain ASCII ranges, so in a CP437 name an accented letter counts as a break: "Pokémon"
// falls into "Pok" and "mon".
bool IsLetterOrDigit(char ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
}

// The words of a name: runs of letters and digits.
std::vector<std::string> NameWords(std::string_view name) {
  std::vector<std::string> words;
  std::string word;
  for (char ch : name) {
    if (IsLetterOrDigit(ch)) {
      word += ch;
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      // A moved-from string holds an unspecified value, so it must be cleared before the next word
      // is gathered.
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// What a word gives a key: one with a digit, or begun by two capitals ("64",
// "CD", "DSi"), whole; another its capitals ("PlayStation" gives "PS", "iQue" "IQ").
std::string WordMark(const std::string& word) {
  const bool hasDigit =
      std::any_of(word.begin(), word.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
  const auto capital = [](char ch) { return ch >= 'A' && ch <= 'Z'; };
  if (hasDigit || (word.size() >= 2 && capital(word[0]) && capital(word[1]))) {
    return platform::UpperAZ(word);
  }
  // NameWords gives no empty words, so word[0] exists. The first character counts even in lower
  // case, which is why the loop starts at 1: "eReader" gives "e", then "R".
  std::string mark(1, word[0]);
  for (size_t k = 1; k < word.size(); ++k) {
    if (capital(word[k])) mark += word[k];
  }
  return platform::UpperAZ(mark);
}

// A key from the system's own name (after the maker's " - "): a single word
// whole, else the marks of its words ("Nintendo 64" gives "N64"), then the
// variant in brackets whole when it fits ("Nintendo 64 (iQue)" gives
// "N64IQUE"), else its initials. Upper case, at most eight characters.
std::string DerivedKey(const std::string& folder) {
  // Only the first " - " ends the maker's name; a later one stays in and merely separates words.
  const size_t dash = folder.find(" - ");
  std::string name =
      ChtTextToCp437(dash == std::string::npos ? folder : folder.substr(dash + 3)).cp437;
  const size_t bracket = name.find('(');
  // Without a bracket this is substr(0, npos), the whole name. With the bracket in first place
  // there are no words, and the key comes from the variant alone.
  const std::vector<std::string> words = NameWords(name.substr(0, bracket));
  const std::vector<std::string> variant =
      bracket == std::string::npos ? std::vector<std::string>{} : NameWords(name.substr(bracket));
  std::string key;
  if (words.size() == 1) {
    key = platform::UpperAZ(words[0]);
  } else {
    for (const std::string& w : words) key += WordMark(w);
  }
  std::string whole, initials;
  for (const std::string& w : variant) {
    whole += platform::UpperAZ(w);
    initials += platform::UpperAZ(w.substr(0, 1));
  }
  // "Nintendo 64 (iQue)" needs 3 + 4 = 7 characters, so "IQUE" is added whole; "Nintendo 64
  // (Development)" would need 3 + 11 = 14, so only "D" is added, giving "N64D". Without a variant
  // both strings are empty and the choice makes no difference.
  key += key.size() + whole.size() <= kKeyWidth ? whole : initials;
  // Reached by a name without a single letter or digit, such as one whose characters all became
  // '?'. A second such folder gets "SYSTEM2" from FreeKey.
  if (key.empty()) key = "SYSTEM";
  if (ReservedKey(key)) key = "X" + key;
  // A single word is taken without a length check, so a long one is cut here: "PlayStationClassic"
  // gives "PLAYSTAT".
  return key.substr(0, kKeyWidth);
}

// `key` itself when free, else its first characters with a number.
std::string FreeKey(const std::string& key, const std::set<std::string>& taken) {
  if (!taken.count(key)) return key;
  for (int n = 2;; ++n) {
    std::string suffix = std::to_string(n);
    // The key is shortened to make room for the number, which keeps the result within eight
    // characters: "PLAYSTAT" becomes "PLAYSTA2" and, at 10, "PLAYST10". A short key loses nothing:
    // "GB" becomes "GB2".
    std::string candidate = key.substr(0, kKeyWidth - suffix.size()) + suffix;
    if (!taken.count(candidate)) return candidate;
  }
}

struct KeyLayout {
  std::string_view key;
  ChtCodeLayout layout;
};

// How the devices of the known systems write their codes (see the README).
constexpr KeyLayout kLayouts[] = {
    {"NES", ChtCodeLayout::OnePerPart},       {"FDS", ChtCodeLayout::OnePerPart},
    {"SNES", ChtCodeLayout::OnePerPart},      {"BSX", ChtCodeLayout::OnePerPart},
    {"SUFAMI", ChtCodeLayout::OnePerPart},    {"GB", ChtCodeLayout::OnePerPart},
    {"GBC", ChtCodeLayout::OnePerPart},       {"MD", ChtCodeLayout::OnePerPart},
    {"SMS", ChtCodeLayout::OnePerPart},       {"GG", ChtCodeLayout::OnePerPart},
    {"32X", ChtCodeLayout::OnePerPart},       {"MCD", ChtCodeLayout::OnePerPart},
    {"SG1000", ChtCodeLayout::OnePerPart},    {"PCE", ChtCodeLayout::OnePerPart},
    {"PCECD", ChtCodeLayout::OnePerPart},     {"SGX", ChtCodeLayout::OnePerPart},
    {"PSX", ChtCodeLayout::Address8Value4},   {"N64", ChtCodeLayout::Address8Value4},
    {"N64DD", ChtCodeLayout::Address8Value4}, {"SATURN", ChtCodeLayout::Address8Value4},
    {"NDS", ChtCodeLayout::Address8Value8},   {"NDSI", ChtCodeLayout::Address8Value8},
    {"3DS", ChtCodeLayout::Address8Value8},   {"GC", ChtCodeLayout::Address8Value8},
    {"WII", ChtCodeLayout::Address8Value8},   {"PS2", ChtCodeLayout::Address8Value8},
    {"DC", ChtCodeLayout::Address8Value8},    {"GBA", ChtCodeLayout::Address8Value4Or8},
    {"PSP", ChtCodeLayout::CwCheatLines},
};

}  // namespace

// Goes from folder to table key to layout, not through ChtPlatform::key, which may carry a number:
// Game Boy codes keep OnePerPart even when that platform's key had to become "GB2". Nor does an
// unknown folder get a layout because its derived key happens to equal a table key.
ChtCodeLayout ChtLayoutFor(const std::string& folder) {
  for (const KnownSystem& k : kKnown) {
    if (k.folder != folder) continue;
    for (const KeyLayout& l : kLayouts) {
      if (l.key == k.key) return l.layout;
    }
  }
  // Known systems without an entry in kLayouts end here too, such as "Atari - 2600".
  return ChtCodeLayout::AsWritten;
}

// Each call registers a new key, so a second call for the same folder with the same set gives a
// different key and module name. Call it once per folder and keep the result.
ChtPlatform ChtPlatformFor(const std::string& folder, std::set<std::string>& taken) {
  ChtPlatform p;
  p.folder = folder;
  std::string key;
  for (const KnownSystem& k : kKnown) {
    if (k.folder == folder) {
      key = k.key;
      p.german = k.german;
      p.english = k.english;
    }
  }
  if (key.empty()) {
    key = DerivedKey(folder);
    // The display name keeps the maker, which the key leaves out. Conversion comes before the cut
    // because CP437 has one byte per character: the width then counts characters, and no UTF-8
    // sequence is split.
    p.german = p.english = CutText(ChtTextToCp437(folder).cp437, kNameWidth);
  }
  // A table key can be taken as well: if an unknown folder "Maker - Game Box" comes first it
  // derives "GB", and "Nintendo - Game Boy" then gets "GB2".
  p.key = FreeKey(key, taken);
  taken.insert(p.key);
  // Built from the final key, after any numbering, so platforms that share one `taken` set get
  // different file names.
  p.module = platform::LowerAZ(p.key) + ".zbm";
  return p;
}

}  // namespace zub::writer
