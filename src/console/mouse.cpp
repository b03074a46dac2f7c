#include "console/mouse.h"

// Not built yet: no mouse is ever detected.
namespace zub::console {

void MouseDetect(platform::Machine&, Cycle& c) { c.MousePresent = 0; }
void MouseShowPointer(platform::Machine&, int) {}
void MousePoll(platform::Machine&, int&, int&, int& leftClick, int& rightClick, int& middleClick,
               int, int&) {
  leftClick = rightClick = middleClick = 0;
}
void MouseSetPosition(platform::Machine&, int, int, int) {}
void MouseSetRange(platform::Machine&, int, int, int, int, int) {}

}  // namespace zub::console
