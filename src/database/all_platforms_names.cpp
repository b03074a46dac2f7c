#include "database/all_platforms_names.h"

#include <algorithm>
#include <string_view>

#include "console/console.h"
#include "console/key_codes.h"
#include "console/list_browser.h"
#include "console/resource_texts.h"
#include "database/cheat_list.h"
#include "database/name_search.h"
#include "location/file_location.h"
#include "modules/module_file.h"
#include "platform/ascii_text.h"
#include "platform/files.h"
#include "state/index_record.h"

namespace zub::database {
namespace {

namespace rec = state::record;
constexpr int kListWidth = 42;  // the game list's box, beside the panel

// The platform's entries whose names hold the folded words, added to `hits`.
void SearchPlatform(platform::Machine& m, state::Cycle& c, const std::array<std::string, 4>& row,
                    const std::string& folded, std::vector<PlatformNameHit>& hits) {
  const std::string path = location::LocateFile(m, c, row[3]);
  if (path.empty()) return;
  auto module = platform::File::Open(m.drives, path, platform::OpenMode::ReadBinary);
  if (!module) return;
  const auto index = modules::FindMember(*module, "index");
  if (!index || index->position <= 0 || index->size <= 0) return;
  // The member's size field is taken only as far as the file goes.
  const int64_t start = int64_t{index->position} * state::kIndexRecordSize;
  const int64_t inFile = std::max<int64_t>(module->Size() - start, 0) / state::kIndexRecordSize;
  std::vector<uint8_t> bytes(static_cast<size_t>(std::min<int64_t>(index->size, inFile)) *
                             state::kIndexRecordSize);
  const size_t records =
      module->ReadAt(start, bytes.data(), bytes.size()) / state::kIndexRecordSize;
  for (size_t i = 0; i < records; ++i) {
    const uint8_t* r = bytes.data() + i * state::kIndexRecordSize;
    const std::string_view name(reinterpret_cast<const char*>(r + rec::kName),
                                state::RecordNameLength(r));
    const int language = r[rec::kLanguage] == 0 ? 3 : r[rec::kLanguage];
    if (r[rec::kInUse] == 0 || name.starts_with('!') || !PassesLanguage(c, language) ||
        !NameHoldsSearch(name, folded))
      continue;
    PlatformNameHit& hit = hits.emplace_back();
    std::copy_n(r, hit.record.size(), hit.record.begin());
    hit.record[rec::kLanguage] = static_cast<uint8_t>(language);
    hit.name = name;
    hit.sortKey = platform::LowerAZ(std::string_view(
        reinterpret_cast<const char*>(hit.record.data() + rec::kName), rec::kNameLength));
    hit.platformKey = row[0];
    hit.indexModule = row[3];
  }
}

// The game list's order (the sort key), then the platform's key.
bool NameOrder(const PlatformNameHit& a, const PlatformNameHit& b) {
  if (a.sortKey != b.sortKey) return a.sortKey < b.sortKey;
  return platform::LowerAZ(a.platformKey) < platform::LowerAZ(b.platformKey);
}

// "Name ... KEY": the platform's key at the row's right end, the name cut
// before it when both do not fit.
std::string HitRow(const PlatformNameHit& hit, size_t width) {
  const std::string key = hit.platformKey.substr(0, width);
  std::string row = hit.name.substr(0, width - std::min(key.size() + 1, width));
  row.resize(width - key.size(), ' ');
  return row + key;
}

}  // namespace

std::vector<PlatformNameHit> FindNamesOnAllPlatforms(platform::Machine& m, state::Cycle& c,
                                                     const std::string& words) {
  std::vector<PlatformNameHit> hits;
  const std::string folded = FoldedSearchWords(words);
  const int count = std::clamp(c.PlatformCount, 0, static_cast<int>(c.PlatformTable.size()));
  for (int k = 0; k < count; ++k) {
    const auto& row = c.PlatformTable[static_cast<size_t>(k)];
    // A platform named twice (by the table and a user module) is searched once.
    const bool seen =
        std::any_of(c.PlatformTable.begin(), c.PlatformTable.begin() + k,
                    [&](const auto& other) { return platform::EqualAZ(other[3], row[3]); });
    if (!row[3].empty() && !seen) SearchPlatform(m, c, row, folded, hits);
  }
  std::sort(hits.begin(), hits.end(), NameOrder);
  return hits;
}

void ShowNamesOnAllPlatforms(platform::Machine& m, state::Cycle& c, const std::string& words) {
  const std::vector<PlatformNameHit> hits = FindNamesOnAllPlatforms(m, c, words);
  std::vector<std::string> rows;
  // The frame takes two columns and the row's leading blank one more.
  for (const PlatformNameHit& hit : hits) rows.push_back(HitRow(hit, kListWidth - 3));
  console::ListBrowserArgs args{.items = &rows,
                                .noToolbar = true,
                                .quickSearch = true,
                                .wait = 0,
                                .first = 0,
                                .last = static_cast<int>(rows.size()) - 1,
                                .leftClickKey = console::key::kEnter,
                                .rightClickKey = console::key::kEsc};
  console::PlaceInLeftPane(args, c);
  for (;;) {
    console::ListBrowser(m, c, args);
    if (args.result < 0) return;
    if (args.result >= static_cast<int>(hits.size())) continue;  // Enter on an empty list
    const PlatformNameHit& hit = hits[static_cast<size_t>(args.result)];
    const int language = c.Language == "B" ? hit.record[rec::kLanguage] : 3;
    ShowCheatListOfRecord(m, c, hit.record, hit.indexModule, language);
    if (c.ScreenHeight == -1) return;  // a restart asked inside a cheat
  }
}

}  // namespace zub::database
