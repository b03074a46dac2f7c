// Interface texts by number from the resource module, and the screen font.
#pragma once

#include <string>
#include <string_view>

#include "console/cycle.h"
#include "platform/machine.h"

namespace zub::console {

void LoadResourceTexts(platform::Machine& m, Cycle& c);
std::string ResourceText(Cycle& c, int number, std::string_view defaultText);
void SetupScreenFont(platform::Machine& m, Cycle& c);

}  // namespace zub::console
