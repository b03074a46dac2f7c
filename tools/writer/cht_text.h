// Text of cheat files in code page 437: HTML character references decoded, UTF-8
// decoded (a byte that is not UTF-8 read as Windows-1252, as such files usually
// are), letters that code page 437
// lacks written as their nearest plain form, and nothing that the program would
// show as something else or take for a line end.
#pragma once

#include <string>
#include <string_view>

namespace zub::writer {

struct ChtTextResult {
  std::string cp437;
  int badByte = -1;  // the first byte that was not UTF-8, -1 for none
};

// One line (or value) of a cheat file in CP437. Control characters and tabs
// become blanks; characters without a CP437 form or a transliteration become "?".
ChtTextResult ChtTextToCp437(std::string_view text);

// Cuts a CP437 text to at most `width` characters, at a blank when one lies in
// the last third, and removes trailing blanks.
std::string CutText(const std::string& text, size_t width);

}  // namespace zub::writer
