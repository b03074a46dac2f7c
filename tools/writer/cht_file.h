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

#include "writer/cht_codes.h"

namespace zub::writer {

struct ChtProblem {
  int line = 0;  // from 1; 0: the file as a whole
  std::string message;
};

struct ChtCheat {
  long index = 0;                             // K of "cheatK_..."
  std::vector<std::string> description;       // lines of "desc", CP437
  std::vector<std::string> codes;             // "code" one code a line, CP437
  std::map<std::string, std::string> memory;  // "address", "value", ... as written
};

struct ChtFile {
  std::vector<ChtCheat> cheats;  // in the order of K
  std::vector<ChtProblem> problems;
  int lines = 0;
};

// Parses the bytes of one cheat file of a system whose devices write their
// codes in `layout`.
ChtFile ParseChtFile(std::string_view bytes, ChtCodeLayout layout);

// The text a cheat shows in the viewer, as CP437 lines: its description, an
// empty line, then its codes one a line, or a memory cheat's address, value and
// the other settings in words.
std::vector<std::string> ChtCheatText(const ChtCheat& cheat);

}  // namespace zub::writer
