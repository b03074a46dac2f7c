/*
 * Fills a new Cycle with its start-up colours and character substitutions, and checks that its
 * hooks are installed.
 */
#include "state/cycle.h"

namespace zub::state {

// The position is the slot number of color::Slot, so the order must match: slot 15, kAlert, starts
// as 14 on 4.
std::array<ColorSlot, 20> StartupColorTable() {
  return {{{7, 1}, {14, 7}, {14, 2}, {0, 7}, {7, 0}, {14, 4}, {0, 7}, {7, 0},  {14, 4}, {14, 2},
           {2, 1}, {10, 7}, {12, 1}, {4, 7}, {7, 1}, {14, 4}, {8, 7}, {15, 0}, {0, 0},  {0, 0}}};
}

Cycle::Cycle() : ColorTable(StartupColorTable()) {
  // Windows ANSI letters and marks to their code page 437 forms, controls to blanks.
  static constexpr std::array<Translation, 8> kSubstitutions = {
      {{239, 39}, {255, 32}, {228, 132}, {252, 129}, {12, 32}, {246, 148}, {146, 39}, {7, 32}}};
  // Entries 1 to 8 are filled; entry 0 and those from 9 on stay zero.
  for (size_t k = 0; k < kSubstitutions.size(); ++k) TranslationTable[k + 1] = kSubstitutions[k];
}

void Cycle::RequireHooks() const {
  // Generic because the hooks differ in type.
  auto require = [](const auto& hook) {
    if (!hook.Installed()) throw MissingHook(hook.Name());
  };
  require(ToolbarAction);
  require(ConfigurationScreen);
  require(InstallUpdates);
  require(LookupMember);
}

}  // namespace zub::state
