/*
 * Gathers the games of the platforms into one list and shows it. EveryPlatformModules turns the
 * platform table into module lists; AddPlatformGames reads the index records straight from those
 * files, brings each into the game list's form and lets the caller's keep function decide.
 * ShowPlatformGames lays out one row per game and opens the chosen one. Opening goes through the
 * cycle's module fields, so PlatformModulesInUse swaps them for that platform's and puts them
 * back. Each game refers to its platform by its index in found.platforms, so that vector must keep
 * its order once games are added.
 */
#include "database/all_platforms.h"

#include <algorithm>
#include <string_view>

#include "console/console.h"
#include "console/key_codes.h"
#include "console/list_browser.h"
#include "database/cheat_list.h"
#include "database/name_search.h"
#include "database/name_translation.h"
#include "database/user_modules.h"
#include "location/file_location.h"
#include "modules/module_file.h"
#include "platform/ascii_text.h"
#include "platform/files.h"
#include "state/index_record.h"

namespace zub::database {
namespace {

namespace rec = state::record;

// The records of the module's index member, taken only as far as the file goes.
std::vector<uint8_t> IndexMemberRecords(platform::Machine& m, const std::string& path) {
  auto module = path.empty() ? std::nullopt
                             : platform::File::Open(m.drives, path, platform::OpenMode::ReadBinary);
  if (!module) return {};
  const auto index = modules::FindMember(*module, "index");
  if (!index || index->position <= 0 || index->size <= 0) return {};
  const int64_t start = int64_t{index->position} * state::kIndexRecordSize;
  // The member's position and size count records, not bytes. If it claims 10 records but only 7
  // whole ones follow its start, 7 are read; a start past the end of the file gives none.
  const int64_t inFile = std::max<int64_t>(module->Size() - start, 0) / state::kIndexRecordSize;
  std::vector<uint8_t> bytes(static_cast<size_t>(std::min<int64_t>(index->size, inFile)) *
                             state::kIndexRecordSize);
  const size_t records =
      module->ReadAt(start, bytes.data(), bytes.size()) / state::kIndexRecordSize;
  bytes.resize(records * state::kIndexRecordSize);
  return bytes;
}

// The game list's order (the sort key), then the platform's key.
struct NameOrder {
  const std::vector<PlatformModules>& platforms;
  bool operator()(const PlatformGame& a, const PlatformGame& b) const {
    if (a.sortKey != b.sortKey) return a.sortKey < b.sortKey;
    return platform::LowerAZ(platforms[a.platform].key) <
           platform::LowerAZ(platforms[b.platform].key);
  }
};

// "Name ... KEY": the platform's key at the row's right end, the name cut
// before it when both do not fit.
std::string GameRow(const PlatformGame& game, const std::string& platformKey, size_t width) {
  const std::string key = platformKey.substr(0, width);
  // With width 10 and key "PC" the name is cut to 7 characters and padded to 8, which leaves at
  // least one blank before the key. The inner min keeps the subtraction from wrapping below zero
  // when the key fills the whole row.
  std::string row = game.name.substr(0, width - std::min(key.size() + 1, width));
  row.resize(width - key.size(), ' ');
  return row + key;
}

}  // namespace

std::vector<PlatformModules> EveryPlatformModules(platform::Machine& m, state::Cycle& c) {
  // First, as it adds the platforms that only user modules name to the table.
  const std::vector<PlatformUserModules> users = FindUserModulesOfEveryPlatform(m, c);
  std::vector<PlatformModules> platforms;
  const int count = std::clamp(c.PlatformCount, 0, static_cast<int>(c.PlatformTable.size()));
  for (int k = 0; k < count; ++k) {
    const auto& row = c.PlatformTable[static_cast<size_t>(k)];
    const auto named = [&row](const PlatformModules& p) {
      return platform::EqualAZ(p.key, row[0]);
    };
    // Where rows share a key, letter case aside, the first one wins and later ones are dropped.
    if (row[0].empty() || std::any_of(platforms.begin(), platforms.end(), named)) continue;
    PlatformModules& p = platforms.emplace_back();
    p.key = row[0];
    p.indexModule = row[3];
    // The search stops before the last element, which is p itself and would always match its own
    // index module.
    p.ownsIndexModule = std::none_of(platforms.begin(), platforms.end() - 1, [&](const auto& o) {
      return platform::EqualAZ(o.indexModule, row[3]);
    });
    if (!row[3].empty()) p.indexPath = location::LocateFile(m, c, row[3]);
    for (const PlatformUserModules& u : users)
      if (platform::EqualAZ(u.platform, row[0])) p.userModules = u.modules;
  }
  return platforms;
}

PlatformModulesInUse::PlatformModulesInUse(state::Cycle& c, const PlatformModules& p)
    : c_(c), indexModuleName_(c.IndexModuleName), moduleList_(c.ModuleList) {
  c.IndexModuleName = p.indexModule;
  c.ModuleList[-1] = p.indexPath;
  // Slots beyond the platform's own modules are emptied, or modules of the platform in use before
  // would still be found in them.
  for (int k = 0; k < kMaxUserModules; ++k)
    c.ModuleList[k] = static_cast<size_t>(k) < p.userModules.size()
                          ? p.userModules[static_cast<size_t>(k)]
                          : std::string();
}

PlatformModulesInUse::~PlatformModulesInUse() {
  c_.IndexModuleName = indexModuleName_;
  c_.ModuleList = moduleList_;
}

void AddPlatformGames(platform::Machine& m, state::Cycle& c, PlatformGames& found, size_t platform,
                      const std::function<bool(PlatformGame&)>& keep) {
  const PlatformModules& p = found.platforms[platform];
  const NameTranslation translation = NameTranslationOf(c);
  // The index module's entries keep their status; user module k's get 100 + k.
  std::vector<std::pair<std::string, int>> modules;
  // A shared index module is read for its first platform only, so its games do not appear twice;
  // the user modules below are still read for each platform.
  if (p.ownsIndexModule) modules.emplace_back(p.indexPath, 0);
  for (size_t k = 0; k < p.userModules.size(); ++k)
    modules.emplace_back(location::LocateFile(m, c, p.userModules[k]), 100 + static_cast<int>(k));
  PlatformGame game;
  for (const auto& [path, status] : modules) {
    const std::vector<uint8_t> bytes = IndexMemberRecords(m, path);
    for (size_t at = 0; at < bytes.size(); at += state::kIndexRecordSize) {
      std::copy_n(bytes.data() + at, game.record.size(), game.record.begin());
      uint8_t* r = game.record.data();
      if (r[rec::kInUse] == 0) continue;
      // Has to come before the language test, which would otherwise judge the raw 0.
      if (r[rec::kLanguage] == 0) r[rec::kLanguage] = 3;
      if (!PassesLanguage(c, r[rec::kLanguage])) continue;
      // Translated before the heading test and before the name is taken, so both the "!" check and
      // keep see the name as the list shows it.
      TranslateRecordName(translation, r);
      if (r[rec::kName] == '!') continue;
      // Set before keep runs, because the cheat text search matches its hits by this status.
      if (status > 0) r[rec::kStatus] = static_cast<uint8_t>(status);
      game.name = state::RecordName(game.record);
      game.platform = platform;
      // The same object is used again after a rejected entry, so hits left by an earlier keep must
      // not carry over.
      game.hits.clear();
      if (!keep(game)) continue;
      // Built from the whole fixed-length name field, padding included, and only for entries that
      // were kept.
      game.sortKey = platform::LowerAZ(
          std::string_view(reinterpret_cast<const char*>(r + rec::kName), rec::kNameLength));
      found.games.push_back(std::move(game));
      // The move leaves the strings and vectors in an unspecified state, so the next entry starts
      // from a fresh object.
      game = {};
    }
  }
}

void SortPlatformGames(PlatformGames& found) {
  std::sort(found.games.begin(), found.games.end(), NameOrder{found.platforms});
}

void ShowPlatformGames(platform::Machine& m, state::Cycle& c, const PlatformGames& found,
                       const std::string& hitWords) {
  // The box is the game list's, beside the panel; its frame takes two columns and
  // the row's leading blank one more, and the platform's key ends the row.
  std::vector<std::string> rows;
  int rowsFor = 0;  // the screen's columns the rows are laid out for
  auto layOutRows = [&](int columns) {
    // The place function can run without a change of width; the rows depend on nothing else, so
    // they are kept then.
    if (columns == rowsFor) return;
    rowsFor = columns;
    rows.clear();
    const int rowWidth = console::LeftPaneWidth(columns) - 3;
    for (const PlatformGame& game : found.games)
      rows.push_back(GameRow(game, found.platforms[game.platform].key, rowWidth));
  };
  // The rows must exist before args is filled, since .last is taken from their number.
  layOutRows(console::ScreenColumns(m));
  console::ListBrowserArgs args{.items = &rows,
                                .noToolbar = true,
                                .quickSearch = true,
                                .wait = 0,
                                .first = 0,
                                .last = static_cast<int>(rows.size()) - 1,
                                .leftClickKey = console::key::kEnter,
                                .rightClickKey = console::key::kEsc};
  console::PlaceInLeftPane(args, c);
  // A screen of other columns lays the rows out again, as the pane's box is.
  args.place = [&m, &layOutRows, paneRule = args.place](console::ListBrowserArgs& list) {
    paneRule(list);
    layOutRows(console::ScreenColumns(m));
  };
  for (;;) {
    console::ListBrowser(m, c, args);
    if (args.result < 0) return;
    if (args.result >= static_cast<int>(found.games.size())) continue;  // Enter on an empty list
    const PlatformGame& game = found.games[static_cast<size_t>(args.result)];
    const int language = c.Language == "B" ? game.record[rec::kLanguage] : 3;
    {
      // The inner block ends the swap as soon as the cheat list closes, so the list of games runs
      // again with the current platform's modules.
      const PlatformModulesInUse modules(c, found.platforms[game.platform]);
      ShowCheatListOfRecord(m, c, game.record, language, game.hits, hitWords);
    }
    if (c.ScreenHeight == -1) return;  // a restart asked inside a cheat
  }
}

}  // namespace zub::database
