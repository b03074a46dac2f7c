// Machine: what lives for the whole run of the program, across every restart:
// the virtual screen, the backend that shows it, pending input, the mouse
// driver's state, the printer, the drive map, and the console toolkit's
// run-long flags (save slots in use, the mouse buttons held at the last poll).
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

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
  // For each save slot: the layout it was saved in and how many screen layers
  // lay below the screen it holds.
  struct SlotSave {
    uint64_t layout = 0;
    size_t layersBelow = 0;
  };
  std::array<SlotSave, 7> slotSaves{};
  std::array<int, 3> mouseHeld{};  // left, right, middle held at the last poll
  MouseLastState mouseLast;

  // Settings a save could not write to the settings file (section and key in
  // compared form, joined by a newline): they stay in force across restarts.
  std::map<std::string, std::string> unsavedSettings;

  // Whether the screen's rows follow the host's text area (a terminal), as the
  // start-up chose; a screen with a mode of its own turns it off meanwhile.
  bool rowsFollowHost = false;
  TextSize hostSeen;  // the host's text area when the console last looked
  // Grows whenever the screen changed its rows, so a saved screen of an older
  // layout is known.
  uint64_t layout = 0;
  // The screens on show, the lowest first: after the screen changed its rows
  // each draws itself again, in this order (console/screen_layer.h).
  std::vector<const std::function<void()>*> screenLayers;

  // The screen version last handed to the backend, and when ReadKey last waited.
  uint64_t presentedVersion = ~0ULL;
  double lastPresentTime = -1;
};

}  // namespace zub::platform
