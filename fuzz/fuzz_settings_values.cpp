// Any text as a settings value: the leading number must lie in -32768..32767 and
// agree with the number that its digits (blanks between them dropped) spell when
// they are few enough to read exactly; a ColorScheme value may only set colours
// of 0 to 17, and only of the slots it names.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_files.h"
#include "shell/settings_values.h"
#include "state/cycle.h"

namespace {

using namespace zub;

// The plain integer a text starts with (blanks, a sign, digits and blanks between
// them), when it has at most 9 digits and nothing after them that could make it
// a fraction or an exponent.
std::optional<long> PlainInteger(std::string_view text) {
  size_t at = 0;
  auto blank = [&](size_t i) { return text[i] == ' ' || text[i] == '\t'; };
  while (at < text.size() && blank(at)) ++at;
  bool negative = at < text.size() && text[at] == '-';
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
  long value = 0;
  int digits = 0;
  for (; at < text.size() && ((text[at] >= '0' && text[at] <= '9') || blank(at)); ++at) {
    if (blank(at)) continue;
    value = value * 10 + (text[at] - '0');
    if (++digits > 9) return std::nullopt;
  }
  if (digits == 0) return std::nullopt;
  if (at < text.size() && std::string_view(".eEdD").find(text[at]) != std::string_view::npos) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text = fuzz::Bytes(data, size);
  int number = shell::LeadingNumber(text);
  if (number < -32768 || number > 32767) std::abort();
  if (auto plain = PlainInteger(text)) {
    long expected = std::clamp<long>(*plain, -32768, 32767);
    if (number != expected) {
      std::fprintf(stderr, "leading number %d, expected %ld\n", number, expected);
      std::abort();
    }
  }

  const auto before = state::StartupColorTable();
  auto table = before;
  shell::ApplyColorScheme(table, text);
  for (size_t slot = 0; slot < table.size(); ++slot) {
    const auto& s = table[slot];
    if (s.fg < 0 || s.fg > 17 || s.bg < 0 || s.bg > 17) std::abort();
    bool changed = s.fg != before[slot].fg || s.bg != before[slot].bg;
    // Slot 0 is what an empty entry names, and ".9" rounds to slot 1; any other
    // slot is named by its digits.
    if (changed && slot >= 2 && text.find(std::to_string(slot % 10)) == std::string_view::npos)
      std::abort();
  }
  return 0;
}
