// Cheat files (*.cht) of today's emulator cheat collections: "key = value" lines,
// values bare or in double quotes (a quoted value may run over several lines),
// blank and "#" comment lines between them. "cheats" gives the count; cheat K has
// "cheatK_desc", "cheatK_code" (codes joined by "+") and "cheatK_enable", or,
// for a memory cheat, "cheatK_address", "cheatK_value" and the keys around them.
// Real files are untidy; what is odd about one is reported as a problem with its
// line, and whatever can be read is kept.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "modules/cht_cheat.h"
#include "writer/cht_codes.h"

namespace zub::writer {

struct ChtProblem {
  int line = 0;  // from 1; 0: the file as a whole
  std::string message;
};

using modules::ChtCheat;

struct ChtFile {
  std::vector<ChtCheat> cheats;  // in the order of K
  std::vector<ChtProblem> problems;
  int lines = 0;
};

// Parses the bytes of one cheat file of a system whose devices write their
// codes in `layout`.
ChtFile ParseChtFile(std::string_view bytes, ChtCodeLayout layout);

using modules::ChtCheatText;

}  // namespace zub::writer
