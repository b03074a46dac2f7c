/*
 * Collects the games of a database folder by platform. ReadPlatforms loads the platform list into
 * the shared Cycle, lets FindUserModules append rows for platforms that only user modules name,
 * and then walks the finished table, so those two calls must come before the loop. For each row
 * AddGames reads the index entries of the matching user modules and then of the row's own index
 * module into one list, which is sorted at the end.
 */
#include "zbmdump/site_games.h"

#include <algorithm>

#include "database/platform_list.h"
#include "modules/cht_cheat.h"
#include "modules/module_file.h"
#include "platform/ascii_text.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "state/index_record.h"
#include "zbmdump/database_folder.h"

namespace zub::zbmdump::site {
namespace {

namespace fs = std::filesystem;

struct UserModule {
  std::string path, name, platform;
};

// The user modules of the folder ("user*.zbm", "zub98dos.zbm") with an index,
// each for the platform its "[System]" names ("PC" without one); a platform
// only they name joins the table.
std::vector<UserModule> FindUserModules(state::Cycle& c, const fs::path& db, ModuleTexts& texts) {
  // A folder that cannot be opened gives an iterator already at its end, and so no user modules.
  std::error_code ec;
  std::vector<fs::path> found;
  for (const auto& e : fs::directory_iterator(db, ec)) {
    const std::string name = platform::LowerAZ(e.path().filename().string());
    const bool candidate =
        name == "zub98dos.zbm" || (name.starts_with("user") && name.ends_with(".zbm"));
    if (candidate && e.is_regular_file(ec)) found.push_back(e.path());
  }
  // Directory order is unspecified. Sorting keeps the numbers ReadPlatforms gives the user modules
  // the same from run to run.
  std::sort(found.begin(), found.end());
  std::vector<UserModule> users;
  for (const fs::path& path : found) {
    std::string why;
    if (!texts.Text(path.string(), "index", why)) continue;
    std::string key(
        platform::TrimBlanks(texts.FirstLine(path.string(), "[System]").value_or("PC")));
    if (!database::UsablePlatformKey(key)) continue;
    users.push_back({path.string(), platform::LowerAZ(path.filename().string()), key});
    auto rows = c.PlatformTable.begin();
    const bool known = std::any_of(rows, rows + c.PlatformCount,
                                   [&](const auto& row) { return platform::EqualAZ(row[0], key); });
    // The empty names make ReadPlatforms fall back to the key, and the fourth column is the index
    // module it looks for. A full table takes no further row.
    if (!known && c.PlatformCount < static_cast<int>(c.PlatformTable.size()))
      c.PlatformTable[static_cast<size_t>(c.PlatformCount++)] = {key, "", "", "genind.zbm"};
  }
  return users;
}

// The entries in use of the "index" member of `module`.
void AddGames(platform::Machine& m, state::Cycle& c, std::vector<Game>& games,
              const std::string& module, int status, const std::string& userModule) {
  auto file = platform::File::Open(m.drives, module, platform::OpenMode::ReadBinary);
  std::string member = "index";
  int32_t count = 0;
  // `first` counts in records, not bytes: entry k is read at kIndexRecordSize * (first + k),
  // multiplied in 64 bits so that a large module does not overflow the offset.
  const int32_t first = modules::LookupMember(m, c, module, member, count);
  if (!file || first <= 0) return;
  for (int32_t k = 0; k < count; ++k) {
    state::IndexRecordBytes r{};
    // A short read ends the list; the entries read before it are kept.
    if (file->ReadAt(int64_t{state::kIndexRecordSize} * (first + k), r.data(), r.size()) !=
        r.size())
      break;
    if (r[state::record::kInUse] == 0) continue;
    Game g;
    g.name = state::RecordName(r);
    modules::TranslateText(c, g.name);
    // Taken after the translation, so that games are sorted by the name the site shows.
    g.sortKey = platform::LowerAZ(g.name);
    g.module = module;
    // A user module's status replaces the one in the record; the platform's index module is read
    // with status 0 and keeps the record's own.
    g.status = status > 0 ? status : r[state::record::kStatus];
    g.position = state::RecordInt32(r, state::record::kPosition);
    g.cheats = state::RecordInt16(r, state::record::kCount);
    g.userModule = userModule;
    games.push_back(std::move(g));
  }
}

}  // namespace

std::string UniqueStem(std::string_view cp437, std::set<std::string>& taken) {
  const std::string base = platform::Cp437ToUtf8(modules::ChtSafeFileStem(cp437));
  std::string stem = base;
  // The set holds lower-cased stems while the result keeps its case: after "Doom", the stem "DOOM"
  // becomes "DOOM-2", and a further "doom" becomes "doom-3". The caller keeps one set for each
  // folder.
  for (int n = 2; !taken.insert(platform::LowerAZ(stem)).second; ++n)
    stem = base + "-" + std::to_string(n);
  return stem;
}

std::vector<Platform> ReadPlatforms(platform::Machine& m, state::Cycle& c, const fs::path& db,
                                    ModuleTexts& texts) {
  database::LoadPlatformList(m, c);
  const std::vector<UserModule> users = FindUserModules(c, db, texts);
  std::vector<Platform> platforms;
  for (int p = 0; p < c.PlatformCount; ++p) {
    const auto& row = c.PlatformTable[static_cast<size_t>(p)];
    Platform platform{
        row[0], row[2].empty() ? row[0] : row[2], row[1].empty() ? row[0] : row[1], {}};
    int k = 0;  // user modules are numbered per platform, as the game list numbers them
    for (const UserModule& user : users) {
      // `k` advances only for modules of this platform, so its first one gets status 100 and its
      // second 101, whatever other platforms have.
      if (platform::EqualAZ(user.platform, row[0]))
        AddGames(m, c, platform.games, user.path, kFirstUserStatus + k++, user.name);
    }
    const std::string index = ModuleInFolder(db, row[3]);
    if (!index.empty()) AddGames(m, c, platform.games, index, 0, "");
    // Stable, so that entries with equal names stay in reading order: those of user modules before
    // those of the index module.
    std::stable_sort(platform.games.begin(), platform.games.end(),
                     [](const Game& a, const Game& b) { return a.sortKey < b.sortKey; });
    if (!platform.games.empty()) platforms.push_back(std::move(platform));
  }
  return platforms;
}

}  // namespace zub::zbmdump::site
