// The one dialog of the program: errors, warnings, questions, notices and
// one-line input prompts.
#pragma once

#include <string>

#include "platform/machine.h"
#include "state/cycle.h"

namespace zub::console {

// What the box does once it is drawn and its field, if any, edited.
enum class MessageBoxMode {
  DrawOnly,       // drawonly: the box stays on the screen, its save slot given back
  DrawOnlyNoBox,  // drawonlynobox: only the lines, no frame and no screen save
  Nothing,        // nothing: the screen below is restored at once
  Input,          // input: restored at once; answer holds the edited field
  OneKey,         // onekey: waits for a key or click; result 1, answer the key or button
  Confirm,        // confirm: waits for yes or no; result 1 or 0
  Wait,           // waits for a key or click; result and answer left alone
};

struct MessageBoxArgs {
  std::string text;  // CR (13) ends a line; char 14 + length marks an input field
  int foreground = 14;
  int background = 4;
  int style = 1;
  int width = -1;  // -1 fits the box to the text
  MessageBoxMode mode = MessageBoxMode::OneKey;
  std::string answer;  // in: field contents; out: field, key or mouse button
  std::string title;
  std::string footer;
  int result = 0;  // out: 1/0 after confirm, 1 after onekey
};

void MessageBox(platform::Machine& m, state::Cycle& c, MessageBoxArgs& args);

// A box of text in the colours of `slot`, fitted to the text, that one key or
// click closes ("Press any key to continue" below it).
void ShowNotice(platform::Machine& m, state::Cycle& c, state::color::Slot slot,
                const std::string& title, const std::string& text);

}  // namespace zub::console
