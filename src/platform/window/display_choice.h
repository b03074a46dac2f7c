// Where the program shows itself: the terminal (the default), or the window.
// The window is asked for by --window (or --scale N, --fullscreen) or by
// ZUB98_DISPLAY=window; ZUB98_DISPLAY=terminal keeps it away. Started with
// neither standard input nor output a terminal while a display is there (from a
// desktop menu), the program opens the window too; piped uses keep the plain
// output.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zub::platform {

struct DisplayChoice {
  bool window = false;
  bool asked = false;  // by an option or the variable, not by the desktop rule
  bool fullscreen = false;
  int scale = 0;      // 0: the largest that fits the display
  std::string error;  // a bad option: the program does not start
};

struct DisplaySetting {
  std::string_view variable;  // ZUB98_DISPLAY
  bool inputTerminal = false, outputTerminal = false;
  bool displayPresent = false;  // DISPLAY or WAYLAND_DISPLAY set
};

constexpr int kMaxScale = 16;

// Takes the window options out of `arguments`, so the rest is the DOS command line.
DisplayChoice ChooseDisplay(std::vector<std::string>& arguments, const DisplaySetting& setting);

}  // namespace zub::platform
