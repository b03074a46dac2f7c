#include "screens/toolbar_selections.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ascii_text.h"
#include "console/key_codes.h"
#include "console/list_browser.h"
#include "console/message_box.h"
#include "console/resource_texts.h"
#include "database/cheat_text_index.h"
#include "database/cheat_text_index_offer.h"
#include "database/module_names.h"
#include "platform/files.h"
#include "screens/system_screen.h"

namespace zub::screens {
namespace {

using console::ResourceText;

// A list of the selections: screen saved and restored, no toolbar, the colours
// of the choice lists (written back afterwards). Returns the result.
int ChooseFrom(state::Cycle& c, platform::Machine& m, std::vector<std::string>& items, int selected,
               int row, int height, std::string title, std::string footer) {
  console::ListBrowserArgs list{.Items = &items,
                                .NoToolbar = true,
                                .Wait = 0,
                                .Last = static_cast<int>(items.size()) - 1,
                                .Selected = selected,
                                .TopEntry = 0,
                                .BoxLeft = 20,
                                .BoxTop = row,
                                .BoxWidth = 42,
                                .BoxHeight = height,
                                .NormalFg = c.ColorTable[state::color::kChoiceList].fg,
                                .NormalBg = c.ColorTable[state::color::kChoiceList].bg,
                                .SelectFg = c.ColorTable[state::color::kChoiceListSelected].fg,
                                .SelectBg = c.ColorTable[state::color::kChoiceListSelected].bg,
                                .Title = std::move(title),
                                .Footer = std::move(footer),
                                .LeftClickKey = console::key::kEnter,
                                .RightClickKey = console::key::kEsc};
  console::ListBrowser(m, c, list);
  c.ColorTable[state::color::kChoiceList] = {list.NormalFg, list.NormalBg};
  c.ColorTable[state::color::kChoiceListSelected] = {list.SelectFg, list.SelectBg};
  return list.Result;
}

void SaveAndRestart(state::Cycle& c, int& code) {
  c.ConfigurationScreen(2);
  RestartTest(c, code);
}

// "KEY  - Name": the key and a blank filled to five characters, then the display
// name of the interface language or, without one, the user-module text.
std::string PlatformItem(state::Cycle& c, const std::array<std::string, 4>& row) {
  std::string item = row[0] + " ";
  item.resize(std::max<size_t>(item.size(), 5), ' ');
  const std::string& name = c.SLang == "G" ? row[1] : row[2];
  return item + (name.empty() ? ResourceText(c, 430, "- User.zbm") : "- " + name);
}

// The search words, asked in the box of the name search under `title`.
std::string AskSearchText(platform::Machine& m, state::Cycle& c, std::string title) {
  console::MessageBoxArgs box{
      .text = "\r" + ResourceText(c, 221, "Search for: ") + "\x0E\x80" + "\r",
      .foreground = c.ColorTable[state::color::kDialog].fg,
      .background = c.ColorTable[state::color::kDialog].bg,
      .style = 1,
      .width = 60,
      .mode = console::MessageBoxMode::Input,
      .title = std::move(title),
      .footer = ResourceText(c, 222, "Press ESC to abort")};
  console::MessageBox(m, c, box);
  c.ColorTable[state::color::kDialog] = {box.foreground, box.background};
  return box.answer;
}

// The cache of the current view is dropped so that the next start builds it
// again for the search. It is removed rather than emptied in place: another
// running copy may be reading it.
void EmptyIndexCache(platform::Machine& m, state::Cycle& c) {
  c.IndexCache.reset();
  // Best effort: a cache left in place is tested at the next start like any other.
  static_cast<void>(platform::RemoveFile(m.drives, database::IndexCachePath(c)));
}

}  // namespace

void RestartTest(const state::Cycle& c, int& code) {
  if (c.ScreenHeight == -1) code = -2;
}

void SelectPlatform(platform::Machine& m, state::Cycle& c, int& code) {
  SystemScreen(m, c, 9);
  // Every platform of the table is listed; the list scrolls when they are many.
  std::vector<std::string> items;
  int selected = 0;
  for (int k = 0; k < c.PlatformCount && k < static_cast<int>(c.PlatformTable.size()); ++k) {
    const auto& row = c.PlatformTable[static_cast<size_t>(k)];
    if (platform::UpperAZ(row[0]) == platform::UpperAZ(c.Platform)) selected = k;
    items.push_back(PlatformItem(c, row));
  }
  const int chosen =
      ChooseFrom(c, m, items, selected, 7, 11, ResourceText(c, 431, "Platform selection"),
                 ResourceText(c, 432, "Press Enter to choose a platform"));
  SystemScreen(m, c, 5);
  if (chosen < 0 || chosen >= static_cast<int>(items.size())) return;
  const auto& row = c.PlatformTable[static_cast<size_t>(chosen)];
  if (platform::EqualAZ(row[0], c.Platform)) return;
  c.IndexModuleName = row[3];
  c.Platform = row[0];
  SaveAndRestart(c, code);
}

void SelectView(platform::Machine& m, state::Cycle& c, int& code) {
  SystemScreen(m, c, 99);
  std::vector<std::string> items = {
      ResourceText(c, 440, "Show all entries"), ResourceText(c, 441, "Show new entries only"),
      ResourceText(c, 442, "Show user entries only"), ResourceText(c, 445, "Search..."),
      ResourceText(c, 446, "Search in cheat texts")};
  const int chosen = ChooseFrom(c, m, items, std::clamp(c.ViewTyp, 0, 4), 8, 10,
                                ResourceText(c, 443, "View selection"),
                                ResourceText(c, 444, "Press Enter to choose a view"));
  SystemScreen(m, c, 5);
  if (chosen == 3 || chosen == 4) {
    // The name search (3) and the search through the cheats (4).
    const std::string answer =
        AskSearchText(m, c,
                      chosen == 3 ? ResourceText(c, 220, "Search database")
                                  : ResourceText(c, 223, "Search in cheat texts"));
    if (platform::TrimBlanks(answer).empty()) return;
    // The index is built before the view changes, so Esc during the build
    // leaves the view as it was, saved, and the next start builds nothing.
    if (chosen == 4 && !database::CheatTextIndexIsCurrent(m, c) &&
        !database::BuildCheatTextIndexOnScreen(m, c))
      return SaveAndRestart(c, code);
    c.ViewTypSearch = answer;
    c.ViewTyp = chosen;
    SaveAndRestart(c, code);
    EmptyIndexCache(m, c);
  } else if (chosen >= 0 && chosen <= 2 && chosen != c.ViewTyp) {
    c.ViewTyp = chosen;
    SaveAndRestart(c, code);
  }
}

}  // namespace zub::screens
