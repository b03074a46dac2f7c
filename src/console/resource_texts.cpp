#include "console/resource_texts.h"

#include "console/console.h"

// Not built yet: every text is its default and the screen has 25 rows.
namespace zub::console {

void LoadResourceTexts(platform::Machine&, Cycle&) {}

std::string ResourceText(Cycle&, int, std::string_view defaultText) {
  return std::string(defaultText);
}

void SetupScreenFont(platform::Machine& m, Cycle& c) {
  SetTextMode(m, 25);
  c.ScreenHeight = 25;
}

}  // namespace zub::console
