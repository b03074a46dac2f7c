// Numbers as the program prints them on the screen: a leading blank (a minus
// sign for negative values), the digits and a trailing blank.
#pragma once

#include <cstdint>
#include <string>

namespace zub::console {

std::string NumberText(int64_t value);
// Seconds with up to two decimals, trailing zeros dropped (" 1.5 ", " 0.05 ").
std::string SecondsText(double seconds);

}  // namespace zub::console
