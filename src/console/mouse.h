// The mouse over the driver calls: detection, pointer, polling with clicks
// reported on release, position and range.
#pragma once

#include "state/cycle.h"
#include "platform/machine.h"

namespace zub::console {

void MouseDetect(platform::Machine& m, state::Cycle& c);
void MouseShowPointer(platform::Machine& m, int on);
void MousePoll(platform::Machine& m, int& column, int& row, int& leftClick, int& rightClick,
               int& middleClick, int textUnits, int& changed);
void MouseSetPosition(platform::Machine& m, int column, int row, int textUnits);
void MouseSetRange(platform::Machine& m, int columnFrom, int columnTo, int rowFrom, int rowTo,
                   int textUnits);

}  // namespace zub::console
