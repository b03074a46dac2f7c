/*
 * Turns integers and seconds into padded console text.
 */
#include "database/number_text.h"

#include <cmath>
#include <cstdio>

namespace zub::database {

std::string NumberText(int64_t value) {
  std::string digits = std::to_string(value);
  return (value < 0 ? digits : " " + digits) + " ";
}

std::string SecondsText(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", std::round(seconds * 100) / 100);
  std::string s = text;
  // The point stops the trimming: "100.00" becomes "100.", then "100".
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  // Tiny negatives such as -0.001 print as "-0.00", trimmed to "-0".
  if (s == "-0") s = "0";
  return (s[0] == '-' ? s : " " + s) + " ";
}

}  // namespace zub::database
