#include "screens/toolbar_selections.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console/key_codes.h"
#include "console/list_browser.h"
#include "console/message_box.h"
#include "console/resource_texts.h"
#include "database/all_platforms_names.h"
#include "database/all_platforms_texts.h"
#include "database/module_names.h"
#include "database/text_index/index_offer.h"
#include "database/text_index/text_index.h"
#include "platform/ascii_text.h"
#include "platform/files.h"
#include "screens/system_screen.h"

namespace zub::screens {
namespace {

using console::ResourceText;

constexpr size_t kPlatformKeyWidth = 5;  // a key and its blank fill at least this much
constexpr int kPlatformBoxWidth = 42;    // the box is never narrower ...
constexpr int kPlatformBoxHeight = 11;   // ... nor lower than this

// A list of the selections: screen saved and restored, no toolbar, the colours
// of the choice lists (written back afterwards). Returns the result.
int ChooseFrom(state::Cycle& c, platform::Machine& m, console::ListBrowserArgs list,
               std::string title, std::string footer) {
  list.normalFg = c.ColorTable[state::color::kChoiceList].fg;
  list.normalBg = c.ColorTable[state::color::kChoiceList].bg;
  list.selectFg = c.ColorTable[state::color::kChoiceListSelected].fg;
  list.selectBg = c.ColorTable[state::color::kChoiceListSelected].bg;
  list.title = std::move(title);
  list.footer = std::move(footer);
  list.leftClickKey = console::key::kEnter;
  list.rightClickKey = console::key::kEsc;
  console::ListBrowser(m, c, list);
  c.ColorTable[state::color::kChoiceList] = {list.normalFg, list.normalBg};
  c.ColorTable[state::color::kChoiceListSelected] = {list.selectFg, list.selectBg};
  return list.result;
}

// The view selection's list of `items` at `row`, `height` rows high.
int ChooseFrom(state::Cycle& c, platform::Machine& m, std::vector<std::string>& items, int selected,
               int row, int height, std::string title, std::string footer) {
  console::ListBrowserArgs list{.items = &items,
                                .noToolbar = true,
                                .wait = 0,
                                .last = static_cast<int>(items.size()) - 1,
                                .selected = selected,
                                .topEntry = 0,
                                .boxLeft = 20,
                                .boxTop = row,
                                .boxWidth = 42,
                                .boxHeight = height};
  return ChooseFrom(c, m, list, std::move(title), std::move(footer));
}

state::ToolbarOutcome SaveAndRestart(state::Cycle& c) {
  c.ConfigurationScreen(state::ConfigurationMode::SaveAndRestart);
  return RestartTest(c);
}

// "KEY  - Name": the key and a blank filled to `keyWidth` characters, then the
// display name of the interface language or, without one, the user-module text.
std::string PlatformItem(state::Cycle& c, const std::array<std::string, 4>& row, size_t keyWidth) {
  std::string item = row[0] + " ";
  item.resize(std::max(item.size(), keyWidth), ' ');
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

// One item per platform of the table, the keys filled to one width; `selected`
// becomes the current platform's.
std::vector<std::string> PlatformItems(state::Cycle& c, int& selected) {
  const int count = std::clamp(c.PlatformCount, 0, static_cast<int>(c.PlatformTable.size()));
  size_t keyWidth = kPlatformKeyWidth;
  for (int k = 0; k < count; ++k) {
    keyWidth = std::max(keyWidth, c.PlatformTable[static_cast<size_t>(k)][0].size() + 1);
  }
  std::vector<std::string> items;
  selected = 0;
  for (int k = 0; k < count; ++k) {
    const auto& row = c.PlatformTable[static_cast<size_t>(k)];
    if (platform::UpperAZ(row[0]) == platform::UpperAZ(c.Platform)) selected = k;
    items.push_back(PlatformItem(c, row, keyWidth));
  }
  return items;
}

// The platform list's box: where it always stood while nine platforms fit,
// else taller, up to the screen's height, and as wide as its longest text; its
// window opens with the selection in the middle.
console::ListBrowserArgs PlatformList(const state::Cycle& c, std::vector<std::string>& items,
                                      int selected, size_t widest) {
  const int count = static_cast<int>(items.size());
  for (const std::string& item : items) widest = std::max(widest, item.size());
  const int width = std::clamp(static_cast<int>(widest) + 4, kPlatformBoxWidth, 78);
  const bool tall = count + 2 > kPlatformBoxHeight;
  auto heightNow = [&c, count, tall] {
    const int screenRows = c.ScreenHeight > 0 ? c.ScreenHeight : 25;
    return tall ? std::min(count + 2, std::max(screenRows - 4, kPlatformBoxHeight))
                : kPlatformBoxHeight;
  };
  const int height = heightNow();
  const int rows = height - 2;
  return {.items = &items,
          .noToolbar = true,
          .quickSearch = true,
          .quickSearchWords = true,
          .wait = 0,
          .last = count - 1,
          .selected = selected,
          .topEntry = std::clamp(selected - rows / 2, 0, std::max(count - rows, 0)),
          .boxLeft = width == kPlatformBoxWidth ? 20 : (80 - width) / 2 + 1,
          .boxTop = tall ? 3 : 7,
          .boxWidth = width,
          .boxHeight = height,
          .place = [heightNow](console::ListBrowserArgs& list) { list.boxHeight = heightNow(); }};
}

// The searches over every platform, of the names or of the cheat texts: a
// list of their own beside the panel, nothing saved.
state::ToolbarOutcome SearchAllPlatforms(platform::Machine& m, state::Cycle& c, bool cheatTexts) {
  const std::string answer =
      AskSearchText(m, c,
                    cheatTexts ? ResourceText(c, 456, "Search cheat texts on all platforms")
                               : ResourceText(c, 447, "Search names on all platforms"));
  if (platform::TrimBlanks(answer).empty()) return state::ToolbarOutcome::Done;
  if (cheatTexts) {
    // The indexes missing are built first; Esc during a build shows no result.
    if (auto found = database::FindCheatTextsOnAllPlatforms(m, c, answer)) {
      SystemScreen(m, c, 1, ResourceText(c, 217, "Cheats '") + answer + "'");
      database::ShowPlatformGames(m, c, *found, answer);
    }
  } else {
    SystemScreen(m, c, 1, ResourceText(c, 216, "Search '") + answer + "'");
    database::ShowNamesOnAllPlatforms(m, c, answer);
  }
  SystemScreen(m, c, 1);  // the panel of the current platform and view again
  return RestartTest(c);
}

}  // namespace

state::ToolbarOutcome RestartTest(const state::Cycle& c) {
  return c.ScreenHeight == -1 ? state::ToolbarOutcome::Restart : state::ToolbarOutcome::Done;
}

// Every platform of the table is listed by its key and full name; the list
// opens on the current platform, and typed letters jump to a key or a word of a
// name.
state::ToolbarOutcome SelectPlatform(platform::Machine& m, state::Cycle& c) {
  SystemScreen(m, c, 9);
  int selected = 0;
  std::vector<std::string> items = PlatformItems(c, selected);
  const std::string title = ResourceText(c, 431, "Platform selection");
  const std::string footer = ResourceText(c, 432, "Press Enter to choose a platform");
  const int chosen = ChooseFrom(
      c, m, PlatformList(c, items, selected, std::max(title.size(), footer.size())), title, footer);
  SystemScreen(m, c, 5);
  if (chosen < 0 || chosen >= static_cast<int>(items.size())) return state::ToolbarOutcome::Done;
  const auto& row = c.PlatformTable[static_cast<size_t>(chosen)];
  if (platform::EqualAZ(row[0], c.Platform)) return state::ToolbarOutcome::Done;
  c.IndexModuleName = row[3];
  c.Platform = row[0];
  return SaveAndRestart(c);
}

state::ToolbarOutcome SelectView(platform::Machine& m, state::Cycle& c) {
  SystemScreen(m, c, 99);
  std::vector<std::string> items = {ResourceText(c, 440, "Show all entries"),
                                    ResourceText(c, 441, "Show new entries only"),
                                    ResourceText(c, 442, "Show user entries only"),
                                    ResourceText(c, 445, "Search..."),
                                    ResourceText(c, 446, "Search in cheat texts"),
                                    ResourceText(c, 447, "Search names on all platforms"),
                                    ResourceText(c, 456, "Search cheat texts on all platforms")};
  const int chosen = ChooseFrom(c, m, items, std::clamp(c.ViewTyp, 0, 4), 8, 10,
                                ResourceText(c, 443, "View selection"),
                                ResourceText(c, 444, "Press Enter to choose a view"));
  SystemScreen(m, c, 5);
  if (chosen == 5 || chosen == 6) return SearchAllPlatforms(m, c, chosen == 6);
  if (chosen == 3 || chosen == 4) {
    // The name search (3) and the search through the cheats (4).
    const std::string answer =
        AskSearchText(m, c,
                      chosen == 3 ? ResourceText(c, 220, "Search database")
                                  : ResourceText(c, 223, "Search in cheat texts"));
    if (platform::TrimBlanks(answer).empty()) return state::ToolbarOutcome::Done;
    // The index is built before the view changes, so Esc during the build
    // leaves the view as it was, saved, and the next start builds nothing.
    if (chosen == 4 && !database::text_index::CheatTextIndexIsCurrent(m, c) &&
        !database::text_index::BuildCheatTextIndexOnScreen(m, c))
      return SaveAndRestart(c);
    c.ViewTypSearch = answer;
    c.ViewTyp = chosen;
    const state::ToolbarOutcome outcome = SaveAndRestart(c);
    EmptyIndexCache(m, c);
    return outcome;
  }
  if (chosen >= 0 && chosen <= 2 && chosen != c.ViewTyp) {
    c.ViewTyp = chosen;
    return SaveAndRestart(c);
  }
  return state::ToolbarOutcome::Done;
}

}  // namespace zub::screens
