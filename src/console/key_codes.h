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
constexpr int kCtrlIns = -146;

// Keys the backends deliver that no screen acts on: DOS programs of the time
// read them, so the terminal and window backends decode them all the same.
constexpr int kShiftTab = -15, kF11 = -133, kF12 = -134, kShiftF12 = -136;
constexpr int kShiftF1 = -84, kCtrlF2 = -95, kCtrlF5 = -98, kAltF3 = -106, kAltF10 = -113;
constexpr int kCtrlLeft = -115, kCtrlRight = -116, kCtrlEnd = -117, kCtrlPgDn = -118,
              kAltPgDn = -161;
constexpr int kAltQ = -16, kAltX = -45, kAltM = -50, kAlt1 = -120, kAlt0 = -129;

// The number 1 to 10 of the function key F1 to F10 with this code, 0 for any other key.
constexpr int FunctionKeyNumber(int code) {
  return code <= kF1 && code >= kF10 ? kF1 - code + 1 : 0;
}

}  // namespace zub::console::key
