/*
 * Draws the system screen: a title row, an information panel for toolbar 1, a notice row and a
 * legend row at the bottom. PanelLines only composes the panel's text, and SystemScreen decides
 * which of its lines fit and where they go. What was drawn last is remembered in the Cycle, from
 * which RedrawSystemScreen repeats it.
 */
#include "screens/system_screen.h"

#include <algorithm>
#include <string_view>

#include "console/box.h"
#include "console/console.h"
#include "console/list_browser.h"
#include "console/resource_texts.h"
#include "console/slot_colors.h"
#include "state/product_texts.h"

namespace zub::screens {
namespace {

using console::ResourceText;

// The panel centres lines by length, so giving the status lines one common width makes them start
// in the same column.
constexpr int kStatusWidth = 35;

// The logos in '#' and ' ', drawn with the full block: the product's name with
// its edition digits (34 columns) and the suffix after the hyphen (20 columns).
constexpr std::array<std::string_view, 5> kNameLogo = {
    "###### ##  ## #####  ###### ######", "   ##  ##  ## ##  ## ##  ## ##  ##",
    "  ##   ##  ## #####  ######  #### ", " ##    ##  ## ##  ##     ## ##  ##",
    "###### ###### #####  ###### ######",
};
constexpr std::array<std::string_view, 5> kSuffixLogo = {
    "#####   ####   #####", "##  ## ##  ## ##    ", "##  ## ##  ##  #### ",
    "##  ## ##  ##     ##", "#####   ####  ##### ",
};
// A row of another length would be centred on its own and shift against the rest of the logo.
static_assert(std::all_of(kNameLogo.begin(), kNameLogo.end(),
                          [](std::string_view row) { return row.size() == 34; }));
static_assert(std::all_of(kSuffixLogo.begin(), kSuffixLogo.end(),
                          [](std::string_view row) { return row.size() == 20; }));

std::string Blocks(std::string_view shape) {
  std::string row(shape);
  std::replace(row.begin(), row.end(), '#', '\xDB');
  return row;
}

// m: the whole part of n / 2 + 1 / 2.
int HalfOf(const std::string& text) { return (static_cast<int>(text.size()) + 1) / 2; }

std::string LanguageName(state::Cycle& c) {
  if (c.Language == "E") return ResourceText(c, 5, "English");
  if (c.Language == "G") return ResourceText(c, 6, "Deutsch");
  if (c.Language == "B") return ResourceText(c, 7, "Both");
  return "";
}

// The text number follows the view, so view 2 reads text 215. Views 3 and 4 add their search text
// and a quote mark after it.
std::string ViewName(state::Cycle& c) {
  std::string view = ResourceText(c, 213 + c.ViewTyp, "");
  if (c.ViewTyp == 3 || c.ViewTyp == 4) view += c.ViewTypSearch + "'";
  return view;
}

// Toolbars 1 and 5 share a text, and a number without a case, such as 2, gets text 10.
std::string Legend(state::Cycle& c, int toolbar) {
  switch (toolbar) {
    case 1:
    case 5: return ResourceText(c, 11, "");
    case 3: return ResourceText(c, 13, "(news/support toolbar)");
    case 4: return ResourceText(c, 14, "");
    case 6: return ResourceText(c, 16, "(color toolbar)");
    case 7: return ResourceText(c, 17, "(drive toolbar");
    case 8: return ResourceText(c, 18, "(update toolbar");
    case 9: return ResourceText(c, 19, "(platform toolbar");
    default: return ResourceText(c, 10, "");
  }
}

// Clears a full row and writes `text` centred on it: at column 40 - m on 80 columns.
void CentredRow(platform::Machine& m, int row, const std::string& text) {
  const int columns = console::ScreenColumns(m);
  // Blanking the whole row first removes what a longer earlier text left beside the new one.
  console::WriteClipped(m, row, 1, std::string(static_cast<size_t>(columns), ' '));
  console::WriteClipped(m, row, columns / 2 - HalfOf(text), text);
}

}  // namespace

// A non-empty search replaces both the platform and the view in the status lines; an empty one
// shows those of the Cycle.
std::array<std::string, kPanelLines> PanelLines(state::Cycle& c,
                                                const std::string& allPlatformsSearch) {
  const bool everywhere = !allPlatformsSearch.empty();
  std::array<std::string, kPanelLines> lines{};
  for (size_t k = 0; k < kNameLogo.size(); ++k) {
    lines[2 + k] = Blocks(kNameLogo[k]);
    lines[8 + k] = Blocks(kSuffixLogo[k]);
  }
  for (int k = 0; k <= 10; ++k) lines[14 + k] = ResourceText(c, 460 + k, "");
  lines[26] = ResourceText(c, 400, "System:   ") +
              (everywhere ? ResourceText(c, 448, "all platforms") : c.Platform);
  lines[27] = ResourceText(c, 401, "Language: ") + LanguageName(c);
  lines[28] = ResourceText(c, 402, "Issue:    ") + c.IssueTexts[1] + " (" + c.IssueTexts[0] + ")";
  lines[29] = ResourceText(c, 403, "Show:     ") + (everywhere ? allPlatformsSearch : ViewName(c));
  for (int k = 26; k <= 29; ++k) lines[k] = console::PadOrCut(lines[k], kStatusWidth);
  return lines;
}

void SystemScreen(platform::Machine& m, state::Cycle& c, int toolbar,
                  const std::string& allPlatformsSearch) {
  const int rows = console::UsableRows(m, c.ScreenHeight);
  const int columns = console::ScreenColumns(m);
  c.ShownToolbar = toolbar;
  if (toolbar == 1) {
    // Set only when the panel is drawn, so showing another toolbar keeps the search for a later
    // redraw.
    c.ShownPanelSearch = allPlatformsSearch;
    // The panel keeps its width at the right edge: columns 43 to 80 on 80 columns.
    const int panelColumn = console::LeftPaneWidth(columns) + 1;
    const auto lines = PanelLines(c, allPlatformsSearch);
    console::UseSlotColors(m, c, state::color::kInfoPanel);
    // Below 25 rows the empty line 1 gives way, so the panel shows what it
    // shows on 25 rows, one row higher.
    const int first = std::max(1, 26 - rows);
    for (int k = first; k <= std::min(rows - 4 + first, kPanelLines - 1); ++k) {
      const int row = k + 2 - first;
      console::WriteClipped(m, row, panelColumn, std::string(console::kInfoPanelWidth, ' '));
      const std::string& line = lines[static_cast<size_t>(k)];
      // A logo row of 34 characters has half 17 and is indented by one more column, a status line
      // of 35 has half 18 and by none. From 37 characters on, the difference would be negative and
      // is held at 0.
      console::WriteClipped(m, row, panelColumn + 1 + std::max(0, 18 - HalfOf(line)), line);
    }
  }
  console::UseSlotColors(m, c, state::color::kTitleBar);
  CentredRow(m, rows - 1,
             console::ResourceText(c, 530, state::kMakerNotice) + " - " +
                 console::ResourceText(c, 529, state::kWebAddress));
  CentredRow(m, 1, std::string(state::kProductName) + state::kVersion);
  console::UseSlotColors(m, c, state::color::kToolbarLine);
  console::WriteClipped(m, rows, 1, std::string(static_cast<size_t>(columns), ' '));
  console::WriteClipped(m, rows, 1, Legend(c, toolbar));
}

void RedrawSystemScreen(platform::Machine& m, state::Cycle& c) {
  // Saved first, because drawing the panel below sets the remembered toolbar to 1.
  const int toolbar = c.ShownToolbar;
  SystemScreen(m, c, 1, c.ShownPanelSearch);
  // The second pass redraws the bars with the right legend, leaves the panel in place and restores
  // the remembered toolbar.
  if (toolbar != 1) SystemScreen(m, c, toolbar);
}

}  // namespace zub::screens
