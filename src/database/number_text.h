// Numbers as the console prints them: a leading space (a minus sign for negative
// values), the digits and a trailing space.
#pragma once

#include <cstdint>
#include <string>

namespace zub::database {

std::string NumberText(int64_t value);
// Seconds with up to two decimals, trailing zeros dropped (" 1.5 ", " 0.05 ").
std::string SecondsText(double seconds);

}  // namespace zub::database
