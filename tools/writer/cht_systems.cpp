/*
 * Gives each system folder its platform: a short key, two display names and the module file name.
 * ChtPlatformFor first looks the folder up in a fixed table; a folder not listed there gets a key
 * derived from its name. Either way the key then passes through FreeKey, which compares it with
 * the caller's set of taken keys, and the result is added to that set. Keys therefore depend on
 * the order in which folders are passed in, and one set must serve all platforms of a database.
 */
#include "writer/cht_systems.h"

#include <string_view>

#include "platform/ascii_text.h"
#include "writer/cht_text.h"

namespace zub::writer {
namespace {

// `folder` is compared exactly, case included. Keys in the table are used as written, so they must
// be upper case and at most eight characters long; nothing shortens a free one.
struct KnownSystem {
  std::string_view folder, key, german, english;
};

// System folder names of the public collections; the display names are what the
// platform selection shows after the key.
constexpr KnownSystem kKnown[] = {
    {"Amstrad - CPC", "CPC", "Amstrad CPC", "Amstrad CPC"},
    {"Atari - 2600", "A2600", "Atari 2600", "Atari 2600"},
    {"Atari - 5200", "A5200", "Atari 5200", "Atari 5200"},
    {"Atari - 7800", "A7800", "Atari 7800", "Atari 7800"},
    {"Atari - Jaguar", "JAGUAR", "Atari Jaguar", "Atari Jaguar"},
    {"Atari - Lynx", "LYNX", "Atari Lynx", "Atari Lynx"},
    {"Bandai - WonderSwan", "WS", "Bandai WonderSwan", "Bandai WonderSwan"},
    {"Bandai - WonderSwan Color", "WSC", "Bandai WonderSwan Color", "Bandai WonderSwan Color"},
    {"Coleco - ColecoVision", "COLECO", "ColecoVision", "ColecoVision"},
    {"Commodore - 64", "C64", "Commodore 64", "Commodore 64"},
    {"Commodore - Amiga", "AMIGA", "Commodore Amiga", "Commodore Amiga"},
    {"DOS", "DOS", "PC (DOS)", "PC (DOS)"},
    {"FBNeo - Arcade Games", "FBNEO", "Spielhalle (FBNeo)", "Arcade (FBNeo)"},
    {"GCE - Vectrex", "VECTREX", "Vectrex", "Vectrex"},
    {"MAME", "MAME", "Spielhalle (MAME)", "Arcade (MAME)"},
    {"MAME 2003-Plus", "MAME2003", "Spielhalle (MAME 2003-Plus)", "Arcade (MAME 2003-Plus)"},
    {"Magnavox - Odyssey2", "ODYSSEY2", "Magnavox Odyssey 2", "Magnavox Odyssey 2"},
    {"Mattel - Intellivision", "INTV", "Intellivision", "Intellivision"},
    {"Microsoft - MSX", "MSX", "MSX", "MSX"},
    {"Microsoft - MSX2", "MSX2", "MSX2", "MSX2"},
    {"NEC - PC Engine - TurboGrafx 16", "PCE", "PC Engine / TurboGrafx-16",
     "PC Engine / TurboGrafx-16"},
    {"NEC - PC Engine CD - TurboGrafx-CD", "PCECD", "PC Engine CD / TurboGrafx-CD",
     "PC Engine CD / TurboGrafx-CD"},
    {"NEC - PC Engine SuperGrafx", "SGX", "PC Engine SuperGrafx", "PC Engine SuperGrafx"},
    {"NEC - PC-FX", "PCFX", "NEC PC-FX", "NEC PC-FX"},
    {"Nintendo - Family Computer Disk System", "FDS", "Famicom Disk System", "Famicom Disk System"},
    {"Nintendo - Game Boy", "GB", "Game Boy", "Game Boy"},
    {"Nintendo - Game Boy Advance", "GBA", "Game Boy Advance", "Game Boy Advance"},
    {"Nintendo - Game Boy Color", "GBC", "Game Boy Color", "Game Boy Color"},
    {"Nintendo - GameCube", "GC", "Nintendo GameCube", "Nintendo GameCube"},
    {"Nintendo - Nintendo 3DS", "3DS", "Nintendo 3DS", "Nintendo 3DS"},
    {"Nintendo - Nintendo 64", "N64", "Nintendo 64", "Nintendo 64"},
    {"Nintendo - Nintendo DS", "NDS", "Nintendo DS", "Nintendo DS"},
    {"Nintendo - Nintendo Entertainment System", "NES", "Nintendo Entertainment System",
     "Nintendo Entertainment System"},
    {"Nintendo - Pokemon Mini", "POKEMINI", "Pokemon Mini", "Pokemon Mini"},
    {"Nintendo - Satellaview", "BSX", "Satellaview", "Satellaview"},
    {"Nintendo - Sufami Turbo", "SUFAMI", "Sufami Turbo", "Sufami Turbo"},
    {"Nintendo - Super Nintendo Entertainment System", "SNES", "Super Nintendo", "Super Nintendo"},
    {"Nintendo - Virtual Boy", "VB", "Virtual Boy", "Virtual Boy"},
    {"Nintendo - Wii", "WII", "Nintendo Wii", "Nintendo Wii"},
    {"Philips - CD-i", "CDI", "Philips CD-i", "Philips CD-i"},
    {"Sega - 32X", "32X", "Sega 32X", "Sega 32X"},
    {"Sega - Dreamcast", "DC", "Sega Dreamcast", "Sega Dreamcast"},
    {"Sega - Game Gear", "GG", "Sega Game Gear", "Sega Game Gear"},
    {"Sega - Master System - Mark III", "SMS", "Sega Master System", "Sega Master System"},
    {"Sega - Mega Drive - Genesis", "MD", "Sega Mega Drive / Genesis", "Sega Mega Drive / Genesis"},
    {"Sega - Mega-CD - Sega CD", "MCD", "Sega Mega-CD / Sega CD", "Sega Mega-CD / Sega CD"},
    {"Sega - Naomi", "NAOMI", "Sega Naomi", "Sega Naomi"},
    {"Sega - SG-1000", "SG1000", "Sega SG-1000", "Sega SG-1000"},
    {"Sega - Saturn", "SATURN", "Sega Saturn", "Sega Saturn"},
    {"Sinclair - ZX Spectrum", "ZXSPEC", "Sinclair ZX Spectrum", "Sinclair ZX Spectrum"},
    {"SNK - Neo Geo", "NEOGEO", "Neo Geo", "Neo Geo"},
    {"SNK - Neo Geo CD", "NEOGEOCD", "Neo Geo CD", "Neo Geo CD"},
    {"SNK - Neo Geo Pocket", "NGP", "Neo Geo Pocket", "Neo Geo Pocket"},
    {"SNK - Neo Geo Pocket Color", "NGPC", "Neo Geo Pocket Color", "Neo Geo Pocket Color"},
    {"Sony - PlayStation", "PSX", "Sony PlayStation", "Sony PlayStation"},
    {"Sony - PlayStation 2", "PS2", "Sony PlayStation 2", "Sony PlayStation 2"},
    {"Sony - PlayStation Portable", "PSP", "Sony PlayStation Portable",
     "Sony PlayStation Portable"},
    {"The 3DO Company - 3DO", "3DO", "3DO", "3DO"},
};

// With ".zbm" added, eight characters keep the module within the DOS 8.3 form of file names.
constexpr size_t kKeyWidth = 8;
// Limits only names taken from unlisted folders; those in the table are not cut.
constexpr size_t kNameWidth = 40;

// Keys whose module names the database already gives other modules, and the
// prefix the program takes for user modules.
bool ReservedKey(const std::string& key) {
  // The comparison is with upper case, so keys must be converted before the call. Only derived
  // keys are tested here; a new row in the table has to avoid these names by itself.
  for (const char* k : {"SYSTEMS", "ZUB98DOS", "INDEX", "GENIND", "NEWS", "SUPPORT", "PATCHLST"}) {
    if (key == k) return true;
  }
  // True for any key that begins with USER, such as "USERPORT", not just for USER alone.
  return key.rfind("USER", 0) == 0;
}

// Letters and digits of the system's own name (the part after the last " - "),
// upper case, at most eight.
std::string DerivedKey(const std::string& folder) {
  // The last separator counts: "Acme - Alpha - Beta 2" leaves "Beta 2" and ends up as "BETA2". A
  // folder without one is used whole.
  size_t dash = folder.rfind(" - ");
  std::string name = dash == std::string::npos ? folder : folder.substr(dash + 3);
  std::string key;
  for (char ch : ChtTextToCp437(name).cp437) {
    // Spaces, punctuation and bytes outside ASCII are dropped, because the key becomes part of a
    // file name.
    if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9')) {
      key += ch;
    }
  }
  key = platform::UpperAZ(key);
  // Reached when the name has no ASCII letter or digit at all. Several such folders are told apart
  // later by FreeKey.
  if (key.empty()) key = "SYSTEM";
  // "NEWS" becomes "XNEWS". The cut to eight comes afterwards, so "USERPORT" turns into
  // "XUSERPOR".
  if (ReservedKey(key)) key = "X" + key;
  return key.substr(0, kKeyWidth);
}

// `key` itself when free, else its first characters with a number.
std::string FreeKey(const std::string& key, const std::set<std::string>& taken) {
  if (!taken.count(key)) return key;
  // Counting starts at 2, as the plain key stands for the first. The set is finite, so a free
  // number is found.
  for (int n = 2;; ++n) {
    std::string suffix = std::to_string(n);
    // The number replaces characters at the end only when space runs out: "GB" becomes "GB2", but
    // "NEOGEOCD" becomes "NEOGEOC2" and, at 10, "NEOGEO10".
    std::string candidate = key.substr(0, kKeyWidth - suffix.size()) + suffix;
    if (!taken.count(candidate)) return candidate;
  }
}

}  // namespace

// Not repeatable with the same set: "DOS" passed twice gives DOS and then DOS2. To test a single
// name without regard to others, pass an empty set.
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
    // The display name comes from the whole folder name, maker included, while the key uses only
    // its last part. Both languages get the same text.
    p.german = p.english = CutText(ChtTextToCp437(folder).cp437, kNameWidth);
  }
  // Listed systems have no priority: if "Acme - DOS" comes first it takes DOS, and the listed
  // folder "DOS" then gets DOS2.
  p.key = FreeKey(key, taken);
  taken.insert(p.key);
  // Derived from the final key, so distinct keys give distinct files. ReadChtManifest rejects a
  // record whose module differs from this form, for example "snes.zbm" for SNES.
  p.module = platform::LowerAZ(p.key) + ".zbm";
  return p;
}

}  // namespace zub::writer
