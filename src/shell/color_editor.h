// The colour editor of the configuration screen: lists colour slots 0-17 with an
// example of each, asks for a slot number and lets the arrow keys change that
// slot's foreground and background.
#pragma once

#include "platform/machine.h"
#include "state/cycle.h"

namespace zub::shell {

constexpr int kEditableSlots = 18;

// Runs until the slot number asked for is left with Esc, empty or outside 0-17;
// the screen under the editor is put back then.
void ColorEditor(platform::Machine& m, state::Cycle& c);

}  // namespace zub::shell
