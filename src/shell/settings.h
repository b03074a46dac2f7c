// Start-up step 3: the work directory, the settings with their defaults, the
// command-line options, the output directory, then the resource texts and the
// platform list.
#pragma once

#include <string>

#include "platform/machine.h"
#include "state/cycle.h"

namespace zub::shell {

// settingsFileName comes back as the path used. Ends the program (ProgramExit)
// after printing the option help when the command line asks for it.
void ReadSettings(platform::Machine& m, state::Cycle& c, std::string& settingsFileName);

// 1 when the current directory cannot be written.
int WriteProbe(platform::Machine& m);

}  // namespace zub::shell
