// What the terminal's description (terminfo) says about it: how many colours it
// has, how it enters and leaves its alternate screen and whether it scrolls a region.
#pragma once

#include <optional>
#include <string>

namespace zub::platform {

struct TerminalInfo {
  bool described = false;  // $TERM has a description
  int colors = 0;          // 0 or less: none given
  // Empty when the description has no alternate screen (the Linux console).
  std::string enterAltScreen;
  std::string leaveAltScreen;
  // A scroll region set and moved by the ANSI sequences (change_scroll_region,
  // scroll_forward as line feed, scroll_reverse as reverse index).
  bool scrollRegion = false;
};

// Reads the description of $TERM for the terminal on `fd`; a terminal without
// one is taken to be an xterm-like one with the usual alternate screen.
TerminalInfo ReadTerminalInfo(int fd);

}  // namespace zub::platform
