// The two selections of the toolbar that change what the game list shows: the
// platform (F5) and the view, with the searches of the names and of the cheats
// (F7). A choice that differs from the current one is saved through the
// configuration screen's saving mode, which asks for a restart.
#pragma once

#include "state/cycle.h"
#include "platform/machine.h"

namespace zub::screens {

// code becomes -2 when a saved choice asks for a restart.
void SelectPlatform(platform::Machine& m, state::Cycle& c, int& code);
void SelectView(platform::Machine& m, state::Cycle& c, int& code);

// The restart test after a saved setting: code -2 when ScreenHeight holds the
// restart mark -1.
void RestartTest(const state::Cycle& c, int& code);

}  // namespace zub::screens
