#include "console/box.h"

#include <algorithm>

// Not built yet: boxes draw nothing and save nothing.
namespace zub::console {

void DrawBox(platform::Machine&, DrawBoxArgs& args) {
  if (args.saveSlot >= -1) args.saveSlot = -1;
}

void RestoreScreen(platform::Machine&, int&) {}

std::string PadOrCut(const std::string& text, int width) {
  std::string out = text.substr(0, static_cast<size_t>(std::max(width, 0)));
  out.resize(static_cast<size_t>(std::max(width, 0)), ' ');
  return out;
}

void SortTexts(std::vector<std::string>& list, int first, int last) {
  if (first < last) std::sort(list.begin() + first, list.begin() + last + 1);
}

}  // namespace zub::console
