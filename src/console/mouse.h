// The mouse over the driver calls: detection, pointer, polling with clicks
// reported on release, position and range.
#pragma once

#include "platform/machine.h"
#include "state/cycle.h"

namespace zub::console {

void MouseDetect(platform::Machine& m, state::Cycle& c);
void MouseShowPointer(platform::Machine& m, int on);
// One poll: the pointer's position, a click for each button released since the
// last poll, and whether any of it differs from the last poll that changed.
struct MousePollResult {
  int column = 0;
  int row = 0;
  bool leftClick = false;
  bool rightClick = false;
  bool middleClick = false;
  bool changed = false;
};
MousePollResult MousePoll(platform::Machine& m, int textUnits);
void MouseSetPosition(platform::Machine& m, int column, int row, int textUnits);
void MouseSetRange(platform::Machine& m, int columnFrom, int columnTo, int rowFrom, int rowTo,
                   int textUnits);

}  // namespace zub::console
