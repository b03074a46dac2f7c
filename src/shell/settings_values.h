// How settings values are read from their text: numbers as the leading number of
// the text, and the colour list of ColorScheme.
#pragma once

#include <array>
#include <string_view>

#include "state/cycle.h"

namespace zub::shell {

// The number the text starts with (blanks before and between the digits are
// skipped, a sign, a fraction and an exponent are taken), rounded to a whole
// number; 0 when the text holds no number. Bounded to -32768..32767, the range
// of the settings' integers, so "9999999999" or "1e99" cannot overflow.
int LeadingNumber(std::string_view text);

// Applies a ColorScheme value: comma-separated entries of three two-character
// fields (slot, foreground, background). A slot of 0-19 takes each colour of
// 0-17; a missing or empty field reads as 0.
void ApplyColorScheme(std::array<state::ColorSlot, 20>& table, std::string_view value);

}  // namespace zub::shell
