#include "screens/system_screen.h"

// Not built yet: the frame is not drawn.
namespace zub::screens {

void SystemScreen(platform::Machine&, console::Cycle&, int) {}

}  // namespace zub::screens
