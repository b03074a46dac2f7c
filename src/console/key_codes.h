// The program's key codes, as KeyCode gives them: the character code of a key
// with a character, minus the BIOS scan code of an extended key (so the scan
// code of key::kDown is -key::kDown).
#pragma once

namespace zub::console::key {

constexpr int kBackspace = 8;
constexpr int kTab = 9;
constexpr int kEnter = 13;
constexpr int kEsc = 27;
constexpr int kCtrlBackspace = 127;

constexpr int kF1 = -59, kF2 = -60, kF3 = -61, kF4 = -62, kF5 = -63, kF6 = -64, kF7 = -65,
              kF8 = -66, kF9 = -67, kF10 = -68;

constexpr int kHome = -71, kUp = -72, kPgUp = -73, kLeft = -75, kRight = -77, kEnd = -79,
              kDown = -80, kPgDn = -81, kIns = -82, kDel = -83;

// The number 1 to 10 of the function key F1 to F10 with this code, 0 for any other key.
constexpr int FunctionKeyNumber(int code) {
  return code <= kF1 && code >= kF10 ? kF1 - code + 1 : 0;
}

}  // namespace zub::console::key
