// The backend for a standard output that is not a terminal: nothing is drawn
// while the program runs, no input ever comes (so the first wait for a key ends
// the program), and when it ends the text its screen shows is written to standard
// output as plain lines, so `zub98dos ? | less` shows the option help.
//
// The screen is written at the end, not each write as it happens, because the
// program draws boxes with writes at chosen places; as a stream they would be
// a jumble of frame pieces.
#pragma once

#include <cstdio>
#include <string>

#include "platform/backend.h"

namespace zub::platform {

class PlainBackend : public Backend {
 public:
  explicit PlainBackend(FILE* out = stdout) : out_(out) {}
  void Shutdown(const VirtualScreen& screen) override;

 private:
  FILE* out_;
  bool done_ = false;
};

// The visible page as UTF-8 lines, each ended by "\n", trailing blanks trimmed and
// trailing empty rows dropped (a cleared screen gives nothing): what stays of the
// screen after the program.
std::string ExitScreenText(const VirtualScreen& screen);

}  // namespace zub::platform
