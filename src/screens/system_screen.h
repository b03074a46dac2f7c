// The frame of the main screen: title line, information panel, information line
// and the toolbar legend, on a screen of H rows and W columns (80 or more).
//
//   row 1          title, centred                          colour slot kTitleBar
//   rows 2..H-2    columns 1 to W-38 free for the caller's list (the left pane)
//                  columns W-37 to W the information panel kInfoPanel (toolbar 1 only)
//   row H-1        information line, centred               kTitleBar
//   row H          toolbar legend                          kToolbarLine
#pragma once

#include <array>
#include <string>

#include "platform/machine.h"
#include "state/cycle.h"

namespace zub::screens {

constexpr int kPanelLines = 61;

// Draws the frame for toolbar number `toolbar`; the panel only for toolbar 1.
// Below 25 rows the panel leaves out its empty first line instead of line 22.
// Nothing else on the screen is touched. With `allPlatformsSearch` (the search
// and its words, "Search 'castle'"), the panel names that search over all
// platforms instead of the current platform and view.
void SystemScreen(platform::Machine& m, state::Cycle& c, int toolbar,
                  const std::string& allPlatformsSearch = {});

// The frame as the last calls drew it: the panel, then the legend last shown.
void RedrawSystemScreen(platform::Machine& m, state::Cycle& c);

// The information panel's lines 0-60: logos, introduction and the four status
// lines (26-29, exactly 35 characters each).
std::array<std::string, kPanelLines> PanelLines(state::Cycle& c,
                                                const std::string& allPlatformsSearch = {});

}  // namespace zub::screens
