#include "database/user_modules.h"

#include <algorithm>
#include <optional>
#include <tuple>

#include "console/console.h"
#include "database/index_loader.h"
#include "database/member_text.h"
#include "database/platform_list.h"
#include "location/file_location.h"
#include "modules/external_commands.h"
#include "modules/module_file.h"
#include "platform/ascii_text.h"
#include "platform/files.h"

namespace zub::database {
namespace {

constexpr int kTableRows = std::tuple_size_v<decltype(state::Cycle::PlatformTable)>;
constexpr int kHiddenPage = 7;  // pages 2 to 6 hold saved screens
const char* const kListFile = "~zub_usr.tmp";

// Appends the bare names of the candidates in every search directory to the list
// file, through the command interpreter's directory listing. What the listing
// prints besides ("File Not Found" for a pattern without a match) goes to a page
// that is not shown, so that the loading lines stay as they are.
void ListCandidates(platform::Machine& m, state::Cycle& c, const std::string& listPath) {
  const int row = console::CursorRow(m), column = console::CursorColumn(m);
  const int activePage = m.screen.activePage;
  console::SetPages(m, kHiddenPage, m.screen.visiblePage);
  for (size_t k = 0; k < c.SearchPaths.size(); ++k) {
    const std::string& dir = location::SearchDirectory(c, k);
    if (k != 0 && dir.empty()) continue;  // the current directory, listed as entry 0
    for (const char* pattern : {"user*.zbm", "zub98dos.zbm"}) {
      const modules::CommandCall listing{.name = "dir",
                                         .args = {"/b/-w/-p", modules::PathArgument(dir + pattern)},
                                         .redirect = listPath,
                                         .append = true};
      modules::RunCommand(m, c, listing);
    }
  }
  console::SetPages(m, activePage, m.screen.visiblePage);
  console::Locate(m, row, column);
}

void AddPlatformIfMissing(state::Cycle& c, const std::string& key) {
  auto rows = c.PlatformTable.begin();
  bool known = std::any_of(rows, rows + c.PlatformCount,
                           [&](const auto& row) { return platform::EqualAZ(row[0], key); });
  if (!known && c.PlatformCount < kTableRows)
    c.PlatformTable[static_cast<size_t>(c.PlatformCount++)] = {key, "", "", "genind.zbm"};
}

// The platform a candidate belongs to; records platforms that it names along
// the way. A "[System]" member names the platform; without one the module is
// for "PC". A candidate the search cannot locate (an empty file, say), or whose
// key no setting could hold, belongs nowhere.
std::optional<std::string> CandidatePlatform(platform::Machine& m, state::Cycle& c,
                                             const std::string& candidate) {
  if (location::LocateFile(m, c, candidate).empty()) return std::nullopt;
  auto key = MemberFirstLine(m, c, candidate, "[System]");
  if (!key) return "PC";
  if (!UsablePlatformKey(*key)) return std::nullopt;
  AddPlatformIfMissing(c, *key);
  return key;
}

// The candidates' bare names in lower case, each once, in the order listed.
std::vector<std::string> ListedCandidates(platform::Machine& m, state::Cycle& c) {
  const std::string listPath = c.WorkDir + kListFile;
  // Made anew and empty for the listings below to append to.
  static_cast<void>(platform::File::Open(m.drives, listPath, platform::OpenMode::NewScratch));
  ListCandidates(m, c, listPath);
  std::vector<std::string> names;
  auto list = platform::File::Open(m.drives, listPath, platform::OpenMode::ReadText);
  std::string line;
  while (list && list->ReadLine(line)) {
    std::string name = platform::LowerAZ(platform::TrimBlanksAndTabs(line));
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
      names.push_back(std::move(name));
  }
  list.reset();
  location::DeleteIfExists(m.drives, listPath);
  return names;
}

// Copies the entries of user module s into the cache with status 100 + s.
void CopyModuleEntries(platform::Machine& m, state::Cycle& c, const std::string& name, int s,
                       int& entryCount, std::vector<std::string>* notes) {
  std::string member = "index";
  int32_t records = 0;
  int32_t first = modules::LookupMember(m, c, name, member, records);
  auto file = platform::File::Open(m.drives, location::LocateFile(m, c, name),
                                   platform::OpenMode::ReadBinary);
  if (first <= 0 || !file) {
    if (notes) notes->push_back("No index member in " + name + ": no entries taken from it");
    return;
  }
  int64_t position = int64_t{first} * state::kIndexRecordSize;
  CopyIndexEntries(m, c, position, entryCount, *file, 100 + s, records);
}

}  // namespace

int FindUserModules(platform::Machine& m, state::Cycle& c) {
  for (int k = 0; k < kMaxUserModules; ++k) c.ModuleList[k].clear();
  int accepted = 0;
  int leftOut = 0;
  for (const std::string& name : ListedCandidates(m, c)) {
    const auto key = CandidatePlatform(m, c, name);
    if (!key || !platform::EqualAZ(*key, c.Platform)) continue;
    if (accepted == kMaxUserModules) {
      ++leftOut;
      continue;
    }
    c.ModuleList[accepted++] = name;
  }
  return leftOut;
}

std::vector<PlatformUserModules> FindUserModulesOfEveryPlatform(platform::Machine& m,
                                                                state::Cycle& c) {
  std::vector<PlatformUserModules> platforms;
  for (const std::string& name : ListedCandidates(m, c)) {
    const auto key = CandidatePlatform(m, c, name);
    if (!key) continue;
    auto it = std::find_if(platforms.begin(), platforms.end(),
                           [&](const auto& p) { return platform::EqualAZ(p.platform, *key); });
    if (it == platforms.end()) it = platforms.insert(platforms.end(), {*key, {}});
    if (it->modules.size() < static_cast<size_t>(kMaxUserModules)) it->modules.push_back(name);
  }
  return platforms;
}

void CopyUserModuleEntries(platform::Machine& m, state::Cycle& c, int leftOut, int& entryCount,
                           std::vector<std::string>* notes) {
  for (int k = 0; k < kMaxUserModules && !c.ModuleList[k].empty(); ++k)
    CopyModuleEntries(m, c, c.ModuleList[k], k, entryCount, notes);
  if (notes && leftOut > 0)
    notes->push_back("Only " + std::to_string(kMaxUserModules) +
                     " user modules can be used: " + std::to_string(leftOut) + " left out");
}

void ScanUserModules(platform::Machine& m, state::Cycle& c, int& entryCount,
                     std::vector<std::string>* notes) {
  const int leftOut = FindUserModules(m, c);
  if (entryCount >= 0) return CopyUserModuleEntries(m, c, leftOut, entryCount, notes);
  entryCount = -1;
  while (entryCount + 1 < kMaxUserModules && !c.ModuleList[entryCount + 1].empty()) ++entryCount;
}

}  // namespace zub::database
