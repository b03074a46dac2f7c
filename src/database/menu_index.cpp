/*
 * Shows a module's "menuindex" member as a list and opens the chosen item's member as a text
 * cheat, until the list is left. ReadMenu turns the member into items once, before the loop;
 * ShowMenuIndex feeds their texts to the list browser and hands the picked item to OpenItem. The
 * language left by the opened cheat goes back into the cycle, where a ScreenHeight of -1 also ends
 * the loop.
 */
#include <optional>

#include "console/key_codes.h"
#include "console/list_browser.h"
#include "console/resource_texts.h"
#include "database/general_texts.h"
#include "location/file_location.h"
#include "modules/module_file.h"
#include "modules/open_cheat.h"
#include "platform/ascii_text.h"

namespace zub::database {
namespace {

// The listed items; nothing when the module or its menu is missing.
std::optional<std::vector<MenuItem>> ReadMenu(platform::Machine& m, state::Cycle& c,
                                              const std::string& moduleName) {
  std::string member = "menuindex";
  int32_t size = 0;
  const int32_t position = modules::LookupMember(m, c, moduleName, member, size);
  const std::string path = location::LocateFile(m, c, moduleName);
  if (path.empty() || position <= 0) return std::nullopt;
  auto file = platform::File::Open(m.drives, path, platform::OpenMode::ReadText);
  if (!file) return std::nullopt;
  const int64_t end = TextMemberEnd(*file, position, size);
  // TextMemberEnd works on the same open file, so the position is set again before the items are
  // read.
  if (!file->Seek(position)) return std::nullopt;
  return ReadMenuItems(*file, end, c.Language);
}

// Opens the item's member as a text cheat without a game; the language letter
// the call leaves becomes the interface language.
void OpenItem(platform::Machine& m, state::Cycle& c, const std::string& moduleName,
              const MenuItem& item) {
  std::string module = moduleName;
  std::string dataName =
      modules::kMarkedNamePrefix + std::string(platform::TrimTrailingBlanks(item.member));
  std::string type = "1";
  std::string title;
  std::string description;
  std::string language = c.SLang;
  modules::OpenCheat(m, c, module, dataName, type, title, description, language, std::nullopt);
  c.SLang = language;
}

}  // namespace

void ShowMenuIndex(platform::Machine& m, state::Cycle& c, const std::string& moduleName, int kind) {
  const auto menu = ReadMenu(m, c, moduleName);
  if (!menu) return;
  const std::vector<MenuItem>& items = *menu;
  std::vector<std::string> texts;
  // Keeps the order of the items, so the browser's result can index them directly.
  for (const MenuItem& item : items) texts.push_back(item.text);
  const std::string title =
      kind == 1 ? console::ResourceText(c, 50, "News") : console::ResourceText(c, 51, "Support");
  int selected = 0;
  int top = 0;
  for (;;) {
    // Built anew on each pass; selected and top carry the cursor and scroll place over, so the
    // list comes back where it was left.
    console::ListBrowserArgs list{.items = &texts,
                                  .noToolbar = false,
                                  .quickSearch = true,
                                  .wait = -1,
                                  .last = static_cast<int>(texts.size()) - 1,
                                  .selected = selected,
                                  .topEntry = top,
                                  .title = title,
                                  .leftClickKey = console::key::kEnter,
                                  .rightClickKey = console::key::kEsc};
    console::PlaceInLeftPane(list, c);
    console::ListBrowser(m, c, list);
    // The colours the browser leaves in the list are stored back, as the struct is gone after this
    // pass.
    c.ColorTable[state::color::kList] = {list.normalFg, list.normalBg};
    c.ColorTable[state::color::kListSelected] = {list.selectFg, list.selectBg};
    selected = list.selected;
    top = list.topEntry;
    // Esc, or a toolbar function run from the menu that asks for a restart.
    if (list.result < 0) return;
    // A result past the last item opens nothing and shows the list again; with an empty menu that
    // covers even 0.
    if (static_cast<size_t>(list.result) >= items.size()) continue;
    OpenItem(m, c, moduleName, items[static_cast<size_t>(list.result)]);
    if (c.ScreenHeight == -1) return;  // asked from a field of the viewer
  }
}

}  // namespace zub::database
