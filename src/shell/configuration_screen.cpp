#include "shell/configuration_screen.h"

// Not built yet: nothing is shown or saved.
namespace zub::shell {

void ConfigurationScreen(platform::Machine&, console::Cycle&, int) {}

}  // namespace zub::shell
