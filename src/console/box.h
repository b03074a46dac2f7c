// Framed boxes that save the screen below them and put it back.
#pragma once

#include <string>
#include <vector>

#include "platform/machine.h"

namespace zub::console {

struct DrawBoxArgs {
  int column = 1;
  int row = 1;
  int width = 80;
  int height = 25;
  int style = 1;  // 1 double line, 2 single line, other: no frame
  int foreground = 7;
  int background = 0;
  std::string title;
  std::string footer;
  // In: -1 or more asks for a screen save; below -1 draws without one.
  // Out: the save slot used (2-6), or -1 when none was free.
  int saveSlot = -99;
};

void DrawBox(platform::Machine& m, DrawBoxArgs& args);
void RestoreScreen(platform::Machine& m, int& saveSlot);
std::string PadOrCut(const std::string& text, int width);
void SortTexts(std::vector<std::string>& list, int first, int last);

}  // namespace zub::console
