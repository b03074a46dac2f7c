// The one interface between the program and whatever shows its screen and gives
// it input. The defaults do nothing, so "no terminal" is just a Backend object.
// Four implementations exist: the terminal, the window, plain standard output,
// and the headless backend of the tests.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen.h"

namespace zub::platform {

// One change seen by the mouse driver: a relative movement of the pointer in
// driver units (8 per text cell), as a real mouse reports mickeys, and the buttons
// held afterwards (bit 0 left, 1 right, 2 middle). The terminal reports clicks as
// button changes with no movement and the wheel as a movement of one cell up or
// down, so a click never moves the pointer.
struct MouseEvent {
  int dx = 0;
  int dy = 0;
  int buttons = 0;
};

// The text area a backend shows the screen in, in character cells. A terminal
// has one and reports it; the window and the headless backend draw whatever size
// the program sets and report none (zero), unless a test gives one.
struct TextSize {
  int columns = 0;
  int rows = 0;
  bool operator==(const TextSize&) const = default;
};

// Thrown by a wait for input when no input can ever come (standard input closed,
// not a terminal, or a test script used up).
struct NoMoreInput {
  std::string reason;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Shows the visible page of the screen. Called whenever it may have changed;
  // implementations compare screen.version to skip needless work.
  virtual void Present(const VirtualScreen&) {}

  // Waits at most timeoutMs for input (negative: until some comes) and appends
  // what arrived: keys as DOS key strings (one character, or NUL and a scan
  // code), mouse changes in order.
  // A change of the host's text area (HostTextSize) ends the wait too.
  // Returns false when no input can ever arrive.
  virtual bool Poll(std::deque<std::string>& keys, std::deque<MouseEvent>& mouse, int timeoutMs);

  // Called when the program resets the mouse driver: the backend starts
  // delivering mouse input and returns true, or returns false when it has none.
  // Until then no mouse input is asked for, so a terminal keeps its own text
  // selection when the program does not use the mouse.
  virtual bool EnableMouse() { return false; }

  // The host's text area as it is now; zero when the backend takes any size.
  virtual TextSize HostTextSize() const { return {}; }

  // Seconds since local midnight, with fractions.
  virtual double SecondsSinceMidnight();

  // Sleeps; the headless backend advances its clock instead.
  virtual void Sleep(double seconds);

  // Text written as DOS output (Write, WriteLine), also what scrolls off the
  // screen; the headless backend keeps it for the tests.
  virtual void Teletype(std::string_view /*cp437*/, bool /*endLine*/) {}

  // Puts text lines (CP437, without line ends) on the clipboard of the host,
  // one line end between two lines. False when there is no clipboard to reach;
  // a terminal cannot tell whether it took the text and says true.
  virtual bool CopyToClipboard(const std::vector<std::string>& /*cp437Lines*/) { return false; }

  // Called once when the program ends, before the process exits: what the DOS
  // screen still shows should stay readable.
  virtual void Shutdown(const VirtualScreen&) {}
};

// A backend that shows nothing and never delivers input.
Backend& NullBackend();

}  // namespace zub::platform
