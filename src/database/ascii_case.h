// Letter case as the database compares it: only A to Z fold, every other code
// (digits, punctuation, codes above 127) stays as it is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zub::database {

constexpr uint8_t FoldLetter(uint8_t ch) { return ch >= 'A' && ch <= 'Z' ? ch + 32 : ch; }

std::string LowerAscii(std::string_view text);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace zub::database
