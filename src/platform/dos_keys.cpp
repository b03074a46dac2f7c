/*
 * Turns extended keys into the strings a DOS program reads. The lookups give a key's four codes,
 * ModifiedKey picks one by the modifiers held, and ExtendedKey puts the NUL in front.
 */
#include "platform/dos_keys.h"

#include <array>
#include <string_view>

#include "platform/ascii_text.h"

namespace zub::platform {

ScanCodes NavigationScanCodes(NavigationKey key) {
  static constexpr std::array<ScanCodes, 10> kNavigation = {{
      {72, 72, 141, 152},  // Up
      {80, 80, 145, 160},  // Down
      {75, 75, 115, 155},  // Left
      {77, 77, 116, 157},  // Right
      {71, 71, 119, 151},  // Home
      {79, 79, 117, 159},  // End
      {73, 73, 132, 153},  // PgUp
      {81, 81, 118, 161},  // PgDn
      {82, 82, 146, 162},  // Ins
      {83, 83, 147, 163},  // Del
  }};
  // The rows must stay in the order of the NavigationKey enumerators, whose values index them.
  return kNavigation[static_cast<size_t>(key)];
}

ScanCodes FunctionKeyScanCodes(int n) {
  // F11 and F12 lie outside the runs used below, where F1 gives 59, 84, 94, 104 and F10 gives 68,
  // 93, 103, 113.
  if (n == 11) return {133, 135, 137, 139};
  if (n == 12) return {134, 136, 138, 140};
  auto i = static_cast<uint8_t>(n - 1);
  return {static_cast<uint8_t>(59 + i), static_cast<uint8_t>(84 + i), static_cast<uint8_t>(94 + i),
          static_cast<uint8_t>(104 + i)};
}

std::optional<int> AltScanCode(char ch) {
  static constexpr std::string_view kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static constexpr int kRowStart[] = {16, 30, 44};
  ch = FoldAZ(ch);
  for (int r = 0; r < 3; ++r) {
    auto at = kRows[r].find(ch);
    // Codes run on along a keyboard row: "S" is folded to "s", found at place 1 of the second row,
    // and gives 31.
    if (at != std::string_view::npos) return kRowStart[r] + static_cast<int>(at);
  }
  // "1" to "9" give 120 to 128, and "0" follows "9" with 129.
  if (ch >= '1' && ch <= '9') return 120 + (ch - '1');
  if (ch == '0') return 129;
  return std::nullopt;
}

// The count constructor keeps the NUL as a real character; built from a C string it would vanish.
std::string ExtendedKey(int scanCode) { return std::string(1, '\0') + static_cast<char>(scanCode); }

std::string ModifiedKey(ScanCodes codes, bool shift, bool ctrl, bool alt) {
  if (alt) return ExtendedKey(codes.alt);
  if (ctrl) return ExtendedKey(codes.ctrl);
  if (shift) return ExtendedKey(codes.shift);
  return ExtendedKey(codes.plain);
}

}  // namespace zub::platform
