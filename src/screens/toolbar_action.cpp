#include "screens/toolbar_action.h"

// Not built yet: the function keys do nothing.
namespace zub::screens {

void ToolbarAction(platform::Machine&, console::Cycle&, int&) {}

}  // namespace zub::screens
