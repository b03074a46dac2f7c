// The configuration screen: shown and then saved, or saved at once with a
// restart (state::ConfigurationMode).
#pragma once

#include <string>

#include "platform/machine.h"
#include "state/cycle.h"

namespace zub::shell {

void ConfigurationScreen(platform::Machine& m, state::Cycle& c, state::ConfigurationMode mode);

// Moves Platform and IndexModuleName to the platform after the current one in
// PlatformTable (the first after the end); an unknown platform moves to the
// second row (the first when there is only one).
void NextPlatform(state::Cycle& c);

// The value of ColorScheme for slots 0-17: slot, foreground and background, each
// left-aligned in two columns, and a comma after each entry.
std::string ColorSchemeText(const state::Cycle& c);

}  // namespace zub::shell
