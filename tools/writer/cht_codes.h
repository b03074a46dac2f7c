// How the cheat devices of a platform write their codes, one code a line. A
// collection's "cheatK_code" joins the parts of a code with "+" (and sometimes a
// blank): "80097C00+423F+80097C02+000F" is two PlayStation codes of an address
// and a value each. A platform's layout says which parts belong together.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zub::writer {

enum class ChtCodeLayout {
  AsWritten,          // not known: the code stays as the file gives it
  OnePerPart,         // every "+" part a code of its own (Game Genie, Pro Action Replay)
  Address8Value4,     // 8 hex digits of address, 4 of value (GameShark, Action Replay)
  Address8Value8,     // 8 and 8 (Action Replay DS, GameCube, PS2 raw codes)
  Address8Value4Or8,  // either (Game Boy Advance: CodeBreaker and Action Replay)
  CwCheatLines,       // lines begun by "_L" (the PlayStation Portable's CWCheat)
};

// The lines of `code` (CP437, "+" between its parts) in `layout`. A code whose
// parts do not fit the layout's shape is kept as written, on one line.
std::vector<std::string> ChtCodeLines(std::string_view code, ChtCodeLayout layout);

// The layout in words, for the database's own help text.
std::string_view ChtLayoutRule(ChtCodeLayout layout);

}  // namespace zub::writer
