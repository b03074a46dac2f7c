// The one dialog of the program: errors, warnings, questions, notices and
// one-line input prompts.
#pragma once

#include <string>

#include "console/cycle.h"
#include "platform/machine.h"

namespace zub::console {

struct MessageBoxArgs {
  std::string text;  // CR (13) ends a line; char 14 + length marks an input field
  int foreground = 14;
  int background = 4;
  int style = 1;
  int width = -1;  // -1 fits the box to the text
  std::string mode = "onekey";  // drawonly, drawonlynobox, nothing, input, onekey, confirm
  std::string answer;           // in: field contents; out: field, key or mouse button
  std::string title;
  std::string footer;
  int result = 0;  // out: 1/0 after confirm, 1 after onekey
};

void MessageBox(platform::Machine& m, Cycle& c, MessageBoxArgs& args);

}  // namespace zub::console
