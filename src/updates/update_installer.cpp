#include "updates/update_installer.h"

// Not built yet: nothing is installed.
namespace zub::updates {

void InstallUpdates(platform::Machine&, console::Cycle&, int& outcome) { outcome = 0; }

}  // namespace zub::updates
