#include "console/line_editor.h"

// Not built yet: the field is left at once as if Esc was pressed.
namespace zub::console {

std::string EditLine(platform::Machine&, Cycle&, std::string& text, int, int& exitKey, int,
                     int&) {
  exitKey = 27;
  return text;
}

void CurrentColors(platform::Machine& m, int& foreground, int& background) {
  foreground = m.screen.attr & 15;
  background = (m.screen.attr >> 4) & 7;
}

}  // namespace zub::console
