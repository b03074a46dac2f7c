#include "platform/terminal/terminal_info.h"

// term.h defines macros with everyday names (columns, lines, ...): it is included
// here only, and nothing of it leaves this file.
#include <curses.h>
#include <term.h>

namespace zub::platform {
namespace {

std::string Capability(const char* name) {
  char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

}  // namespace

TerminalInfo ReadTerminalInfo(int fd) {
  TerminalInfo info;
  int error = 0;
  if (setupterm(nullptr, fd, &error) != OK) {
    info.enterAltScreen = "\x1b[?1049h";
    info.leaveAltScreen = "\x1b[?1049l";
    return info;
  }
  info.described = true;
  info.colors = tigetnum(const_cast<char*>("colors"));
  info.enterAltScreen = Capability("smcup");
  info.leaveAltScreen = Capability("rmcup");
  if (info.enterAltScreen.empty() || info.leaveAltScreen.empty()) {
    info.enterAltScreen.clear();
    info.leaveAltScreen.clear();
  }
  info.scrollRegion = Capability("csr") == "\x1b[%i%p1%d;%p2%dr" && Capability("ind") == "\n" &&
                      Capability("ri") == "\x1bM";
  del_curterm(cur_term);
  return info;
}

}  // namespace zub::platform
