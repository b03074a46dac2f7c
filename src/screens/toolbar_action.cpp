#include "screens/toolbar_action.h"

#include <string>
#include <vector>

#include "console/key_codes.h"
#include "console/list_browser.h"
#include "console/message_box.h"
#include "console/resource_texts.h"
#include "database/general_texts.h"
#include "database/member_text.h"
#include "database/totals.h"
#include "screens/system_screen.h"
#include "screens/toolbar_selections.h"

namespace zub::screens {
namespace {

using console::ResourceText;

constexpr int kHelpEntries = 51;    // texts 301-349 in entries 0-48, two left empty
constexpr size_t kAboutLines = 19;  // texts 480 to 498

// The help menu lists the functions; its entries 4 to 12 run F2 to F10.
state::ToolbarOutcome HelpMenu(platform::Machine& m, state::Cycle& c) {
  std::vector<std::string> items(kHelpEntries);
  for (int k = 0; k <= 48; ++k) items[static_cast<size_t>(k)] = ResourceText(c, 301 + k, "");
  int last = kHelpEntries - 1;
  while (last > 0 && items[static_cast<size_t>(last)].empty()) --last;
  console::ListBrowserArgs list{.items = &items,
                                .noToolbar = true,
                                .wait = 0,
                                .arrow = true,
                                .last = last,
                                .boxLeft = 20,
                                .boxTop = 5,
                                .boxWidth = 40,
                                .boxHeight = 20,
                                .normalFg = c.ColorTable[state::color::kDialog].fg,
                                .normalBg = c.ColorTable[state::color::kDialog].bg,
                                .selectFg = c.ColorTable[state::color::kCheatListSelected].fg,
                                .selectBg = c.ColorTable[state::color::kCheatListSelected].bg,
                                .title = ResourceText(c, 300, ""),
                                .footer = ResourceText(c, 350, "Press Enter to execute"),
                                .leftClickKey = console::key::kEnter,
                                .rightClickKey = console::key::kEsc};
  console::ListBrowser(m, c, list);
  c.ColorTable[state::color::kDialog] = {list.normalFg, list.normalBg};
  c.ColorTable[state::color::kCheatListSelected] = {list.selectFg, list.selectBg};
  const int function = list.result - 2;
  if (function < 2 || function > 10) return state::ToolbarOutcome::Done;
  return ToolbarAction(m, c, function);
}

state::ToolbarOutcome Configuration(state::Cycle& c) {
  c.ConfigurationScreen(state::ConfigurationMode::Show);
  return RestartTest(c);
}

// A toolbar function run from the menu can ask for a restart too.
state::ToolbarOutcome GeneralMenu(platform::Machine& m, state::Cycle& c, const std::string& module,
                                  int kind) {
  SystemScreen(m, c, 3);
  database::ShowMenuIndex(m, c, module, kind);
  const state::ToolbarOutcome outcome = RestartTest(c);
  if (outcome == state::ToolbarOutcome::Done) SystemScreen(m, c, 5);
  return outcome;
}

// The installer's own outcome is not enough: the restart mark decides, as for
// every toolbar function.
state::ToolbarOutcome InstallUpdates(platform::Machine& m, state::Cycle& c) {
  static_cast<void>(c.InstallUpdates());
  const state::ToolbarOutcome outcome = RestartTest(c);
  if (outcome == state::ToolbarOutcome::Done) SystemScreen(m, c, 5);
  return outcome;
}

// The credits of the database: an imported one names where its cheats come from
// (member "Credits" of the platform list); otherwise texts 480 to 498.
std::string AboutText(platform::Machine& m, state::Cycle& c) {
  std::string text;
  if (auto credits = database::MemberLines(m, c, "systems.zbm", "Credits")) {
    // As many lines as the program's own credits have, so the box fits the screen.
    if (credits->size() > kAboutLines) credits->resize(kAboutLines);
    for (const std::string& line : *credits) text += line + "\r";
    if (!credits->empty()) return text;
  }
  for (int k = 480; k <= 498; ++k) text += ResourceText(c, k, "") + "\r";
  return text;
}

void AboutBox(platform::Machine& m, state::Cycle& c) {
  const std::string text = AboutText(m, c);
  console::MessageBoxArgs box{.text = text,
                              .foreground = c.ColorTable[state::color::kDialog].fg,
                              .background = c.ColorTable[state::color::kDialog].bg,
                              .style = 1,
                              .width = -1,
                              .mode = console::MessageBoxMode::OneKey,
                              .title = "ZUB98DOS",
                              .footer = ResourceText(c, 1, "")};
  console::MessageBox(m, c, box);
  c.ColorTable[state::color::kDialog] = {box.foreground, box.background};
}

}  // namespace

state::ToolbarOutcome ToolbarAction(platform::Machine& m, state::Cycle& c, int function) {
  switch (function) {
    case 1: HelpMenu(m, c); break;
    case 2: Configuration(c); break;
    case 3: GeneralMenu(m, c, "support.zbm", 0); break;
    case 4: GeneralMenu(m, c, "news.zbm", 1); break;
    case 5: SelectPlatform(m, c); break;
    case 6: InstallUpdates(m, c); break;
    case 7: SelectView(m, c); break;
    case 8: database::ShowPatchList(m, c, "patchlst.zbm"); break;
    case 9: AboutBox(m, c); break;
    case 10: database::ScanTotals(m, c, c.IndexModuleName); break;
    default: break;
  }
  // A restart can be asked deep inside an action (an input field of a viewer the
  // action opened runs toolbar functions too); it always reaches the caller, so
  // the restart mark decides the outcome, whatever the function said.
  return RestartTest(c);
}

}  // namespace zub::screens
