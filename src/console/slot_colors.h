// Colours of later writes taken from one slot of the cycle's colour table.
#pragma once

#include "console/console.h"
#include "state/cycle.h"

namespace zub::console {

inline void UseSlotColors(Machine& m, const state::Cycle& c, state::color::Slot slot) {
  SetColor(m, c.ColorTable[slot].fg, c.ColorTable[slot].bg);
}

}  // namespace zub::console
