// One cheat of a game page: its title and description in both languages and
// what it holds, by type: a text in a monospace block, a scrolling text as
// text, a hyperlink as a link, the files of a binary or HTML cheat as their
// listing with links to the copies extracted into the site.
#pragma once

#include <string>
#include <vector>

#include "state/cheat_row.h"

namespace zub::zbmdump::site {

struct CheatContent {
  state::CheatRow row;
  // Texts (types 1, 5 and 6): the lines of each language (CP437).
  std::vector<std::string> english, german;
  // Binary and HTML cheats: the listing lines (CP437) and the links to the
  // extracted files, relative to the game's page (UTF-8 shown, link target).
  std::vector<std::string> listing;
  std::vector<std::pair<std::string, std::string>> files;
  std::string problem;  // why the cheat's data is not shown (UTF-8), or ""
};

// The cheat's section of the page; `number` makes its anchor ("c1", ...).
std::string CheatSection(const CheatContent& cheat, int number);

}  // namespace zub::zbmdump::site
