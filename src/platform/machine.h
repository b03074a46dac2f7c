// Machine: what lives for the whole run of the program, across every restart:
// the virtual screen, the backend that shows it, pending input, the mouse
// driver's state, the printer, the drive map, and the console toolkit's
// run-long flags (save slots in use, the mouse buttons held at the last poll).
#pragma once

#include <array>
#include <deque>
#include <map>
#include <string>

#include "platform/backend.h"
#include "platform/drive_map.h"
#include "platform/printer.h"
#include "platform/screen.h"

namespace zub::platform {

// The mouse driver emulated from the backend's events (INT 33h).
struct MouseDriver {
  int x = 0, y = 0;    // pointer in driver units
  int buttons = 0;     // held buttons
  int showCount = -1;  // the pointer is shown while this is 0 or more
  int xMin = 0, xMax = 639;
  int yMin = 0, yMax = 199;
};

// What one poll of the mouse saw last (column, row and click values).
struct MouseLastState {
  int column = 0, row = 0;
  int left = 0, right = 0, middle = 0;
};

struct Machine {
  explicit Machine(Backend& b = NullBackend()) : backend(&b) {}

  VirtualScreen screen;
  Backend* backend;
  std::deque<std::string> keys;
  std::deque<MouseEvent> mouseEvents;
  MouseDriver mouse;
  Printer printer;
  // The host directory of each DOS drive: C: the host root unless the program
  // read another map at start.
  DriveMap drives;

  // Console toolkit state kept for the whole run.
  std::array<bool, 7> slotInUse{};  // save slots on pages 2-6
  std::array<int, 3> mouseHeld{};   // left, right, middle held at the last poll
  MouseLastState mouseLast;

  // Settings a save could not write to the settings file (section and key in
  // compared form, joined by a newline): they stay in force across restarts.
  std::map<std::string, std::string> unsavedSettings;

  // The screen version last handed to the backend, and when ReadKey last waited.
  uint64_t presentedVersion = ~0ULL;
  double lastPresentTime = -1;
};

}  // namespace zub::platform
