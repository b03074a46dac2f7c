// The two selections of the toolbar that change what the game list shows: the
// platform (F5) and the view, with the searches of the names and of the cheats
// (F7). A choice that differs from the current one is saved through the
// configuration screen's saving mode, which asks for a restart.
#pragma once

#include "platform/machine.h"
#include "state/cycle.h"

namespace zub::screens {

// Restart when a saved choice asks for one.
state::ToolbarOutcome SelectPlatform(platform::Machine& m, state::Cycle& c);
state::ToolbarOutcome SelectView(platform::Machine& m, state::Cycle& c);

// The restart test after a saved setting: Restart when ScreenHeight holds the
// restart mark -1.
state::ToolbarOutcome RestartTest(const state::Cycle& c);

}  // namespace zub::screens
