// One-line input fields.
#pragma once

#include <string>

#include "platform/machine.h"
#include "state/cycle.h"

namespace zub::console {

// Edits `text` in a field at the cursor, `width` columns wide, at most `maxLength`
// characters. exitKey gets key::kEnter or key::kEsc; insertMode (-1 insert,
// 0 overwrite) is read and updated. Returns the edited text (Enter) or the text
// as passed (Esc).
std::string EditLine(platform::Machine& m, state::Cycle& c, std::string& text, int width,
                     int& exitKey, int maxLength, int& insertMode);

// The colours in effect, found by writing a blank at row 1, column 1.
void CurrentColors(platform::Machine& m, int& foreground, int& background);

}  // namespace zub::console
