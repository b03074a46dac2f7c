/*
 * Turns settings text into bounded integers and colours. LeadingNumber collects the characters it
 * accepts into a string without blanks and converts that; ApplyColorScheme cuts its list into
 * entries and reads each field through LeadingNumber. Text without a number gives 0 and no error.
 */
#include "shell/settings_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "platform/ascii_text.h"

namespace zub::shell {
namespace {

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Digits from `at`, blanks between them skipped, appended to `out`.
void TakeDigits(std::string_view text, size_t& at, std::string& out) {
  // Leaves `at` on the first character that is neither digit nor blank: "1 2x" adds "12" and stops
  // at the x.
  while (at < text.size() && (IsDigit(text[at]) || platform::IsBlankOrTab(text[at]))) {
    if (IsDigit(text[at])) out += text[at];
    ++at;
  }
}

}  // namespace

// For example " -1 2.5e1x" is collected as "-12.5e1" and gives -125.
int LeadingNumber(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && platform::IsBlankOrTab(text[at])) ++at;
  std::string number;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) number += text[at++];
  TakeDigits(text, at, number);
  if (at < text.size() && text[at] == '.') {
    number += text[at++];
    TakeDigits(text, at, number);
  }
  if (at < text.size() &&
      (text[at] == 'e' || text[at] == 'E' || text[at] == 'd' || text[at] == 'D')) {
    // A "d" exponent is rewritten with "e", the only letter from_chars takes: "1d2" gives 100.
    std::string exponent = "e";
    size_t e = at + 1;
    if (e < text.size() && (text[e] == '-' || text[e] == '+')) exponent += text[e++];
    std::string digits;
    TakeDigits(text, e, digits);
    // An exponent without digits is dropped, so "3e" gives 3.
    if (!digits.empty()) number += exponent + digits;
  }
  if (number.find_first_of("0123456789") == std::string::npos) return 0;
  // from_chars rejects a leading plus.
  if (number[0] == '+') number.erase(0, 1);
  double value = 0;
  // from_chars, unlike strtod, reads "." whatever the locale. Out of range is a
  // tiny number (a negative exponent) or a huge one of the number's sign.
  auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    value = number.find("e-") != std::string::npos ? 0 : number[0] == '-' ? -1e308 : 1e308;
  }
  // Bounded before the cast, which is undefined for a value outside int. Halves go to the even
  // number in the default rounding mode: 2.5 gives 2.
  value = std::nearbyint(std::clamp(value, -32768.0, 32767.0));
  return static_cast<int>(value);
}

// The entry "051404" sets slot 5 to foreground 14 and background 4.
void ApplyColorScheme(std::array<state::ColorSlot, 20>& table, std::string_view value) {
  std::string rest = platform::LowerAZ(platform::TrimBlanks(value));
  auto field = [](std::string_view entry, size_t start) {
    // substr throws when the start lies past the end, hence the test for short entries.
    return start < entry.size() ? LeadingNumber(entry.substr(start, 2)) : 0;
  };
  while (!rest.empty()) {
    size_t comma = rest.find(',');
    std::string entry = rest.substr(0, comma);
    rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
    int slot = field(entry, 0);
    if (slot < 0 || slot > 19) continue;
    int fg = field(entry, 2);
    int bg = field(entry, 4);
    // Each colour is checked by itself: "059904" leaves the foreground of slot 5 and sets its
    // background to 4.
    if (fg >= 0 && fg <= 17) table[static_cast<size_t>(slot)].fg = fg;
    if (bg >= 0 && bg <= 17) table[static_cast<size_t>(slot)].bg = bg;
  }
}

}  // namespace zub::shell
