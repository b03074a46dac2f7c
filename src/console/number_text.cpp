/*
 * Turns a number into digits, whole or rounded to hundredths, and adds the surrounding blanks in
 * one shared step.
 */
#include "console/number_text.h"

#include <cmath>
#include <cstdio>

namespace zub::console {
namespace {

std::string Framed(const std::string& digits) {
  std::string text;
  text.reserve(digits.size() + 2);
  if (digits[0] != '-') text += ' ';
  text += digits;
  text += ' ';
  return text;
}

}  // namespace

std::string NumberText(int64_t value) { return Framed(std::to_string(value)); }

std::string SecondsText(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", std::round(seconds * 100) / 100);
  std::string s = text;
  // The two fixed decimals keep whole zeros out of reach: "100.00" becomes "100." and then "100".
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return Framed(s);
}

}  // namespace zub::console
