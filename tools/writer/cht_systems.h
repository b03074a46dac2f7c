// The platforms of an imported cheat collection: one per system folder
// ("Nintendo - Game Boy"), with the short key the Platform setting stores, the
// German and English display names (maker and system in full) and the index
// module's file name. Known system names come from a table; the others get a
// key made from their name that keeps its variant ("N64IQUE").
#pragma once

#include <set>
#include <string>

#include "writer/cht_codes.h"

namespace zub::writer {

struct ChtPlatform {
  std::string folder;           // the system folder's name, as on disk
  std::string key;              // letters and digits, at most 8
  std::string german, english;  // CP437
  std::string module;           // lower-case key + ".zbm"
};

// The platform of system folder `folder`. `taken` holds the keys in use (upper
// case); the key given is added to it and differs from all of them. Keys never
// give a module name the database uses otherwise (systems.zbm, user*.zbm, ...).
ChtPlatform ChtPlatformFor(const std::string& folder, std::set<std::string>& taken);

// How the cheat devices of system folder `folder` write their codes; AsWritten
// for a system the table does not know.
ChtCodeLayout ChtLayoutFor(const std::string& folder);

}  // namespace zub::writer
