// The box of a settings file the program does not write, because something at
// its name is not the user's own regular file.
#pragma once

#include <string>

#include "platform/machine.h"
#include "platform/replace_target.h"
#include "state/cycle.h"

namespace zub::shell {

// Names the file and why it is not written, says that the settings stay in
// force for the run, and waits for a key.
void ShowRefusedSettingsFile(platform::Machine& m, state::Cycle& c, const std::string& file,
                             platform::ReplaceRefusal refusal);

}  // namespace zub::shell
