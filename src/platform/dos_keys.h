// The scan codes of the BIOS of an enhanced keyboard: what a DOS program reads
// for an extended key, alone and with Shift, Ctrl or Alt, and for Alt with a
// letter or digit. Every interactive backend gives its keys through these.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zub::platform {

struct ScanCodes {
  uint8_t plain, shift, ctrl, alt;
};

enum class NavigationKey { Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del };

ScanCodes NavigationScanCodes(NavigationKey key);
ScanCodes FunctionKeyScanCodes(int n);  // n = 1..12

// The scan code of Alt with a letter (either case) or a digit.
std::optional<int> AltScanCode(char ch);

// The DOS key string of an extended key: NUL and the scan code.
std::string ExtendedKey(int scanCode);

// The key of `codes` with the modifiers held; Alt wins over Ctrl, Ctrl over Shift.
std::string ModifiedKey(ScanCodes codes, bool shift, bool ctrl, bool alt);

}  // namespace zub::platform
