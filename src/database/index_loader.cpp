#include "database/index_loader.h"

#include <algorithm>
#include <vector>

#include "console/console.h"
#include "console/number_text.h"
#include "console/write_error_box.h"
#include "database/index_cache.h"
#include "database/member_text.h"
#include "database/module_names.h"
#include "database/sort_index.h"
#include "database/text_index/text_index.h"
#include "database/user_modules.h"
#include "location/file_location.h"
#include "modules/module_file.h"
#include "platform/ascii_text.h"
#include "platform/parallel_work.h"

namespace zub::database {
namespace {

constexpr int kProgressColumn = 21;
constexpr int kTotalColumn = 56;
// A new cache is built under this name in the program's own folder and renamed
// into place when complete, so another running copy never reads it half-built.
constexpr const char* kCacheBuildName = "~zub_idx.tmp";

// Whether the cache of the last run may be used: prints "OK" or why not.
bool CacheIsUsable(platform::Machine& m, state::Cycle& c, const std::string& signature) {
  bool examine = platform::LowerAZ(c.IndexModuleName) != "genind.zbm" && c.IndexCache &&
                 c.IndexCache->Size() > 0;
  if (!examine) {
    console::WriteLine(m, "No cache found");
    return false;
  }
  auto reason = CacheOutOfDateReason(m, c, signature);
  console::WriteLine(m, reason ? *reason : "OK");
  if (!reason) return true;
  c.IndexCache->Close();
  return false;
}

// Where the index module's "index" member lies: its first record and how many
// records it holds; position 0 when it is missing.
struct IndexMember {
  int32_t first = 0;
  int32_t records = 0;
};

IndexMember FindIndexMember(const platform::DriveMap& drives, const std::string& indexModulePath) {
  auto module = platform::File::Open(drives, indexModulePath, platform::OpenMode::ReadBinary);
  if (!module) return {};
  const auto entry = modules::FindMember(*module, "index");
  return entry ? IndexMember{entry->position, entry->size} : IndexMember{};
}

// The search through the cheats, and meanwhile, on another thread, the lookup
// of the index member (a walk through the whole directory), which the search
// does not need. The search keeps the console (the calling thread).
IndexMember SearchWhileFindingIndexMember(platform::Machine& m, state::Cycle& c,
                                          const std::string& indexModulePath,
                                          std::vector<std::string>& notes) {
  IndexMember index;
  platform::RunInParallel(2, [&](unsigned task) {
    if (task == 0) text_index::PrepareCheatTextSearch(m, c, indexModulePath, notes);
    else index = FindIndexMember(m.drives, indexModulePath);
  });
  return index;
}

void Progress(platform::Machine& m, int column, const std::string& text) {
  console::Locate(m, console::CursorRow(m), column);
  console::Write(m, text);
}

// Builds a new cache: user entries first, then the index module's, then the
// module records and the trailer; sorts the entries. Returns notes for the screen.
std::vector<std::string> BuildCache(platform::Machine& m, state::Cycle& c,
                                    const std::string& indexModulePath,
                                    const std::string& signature) {
  std::vector<std::string> notes;
  // The user modules are found once: the search in cheat texts needs them first.
  const int usersLeftOut = FindUserModules(m, c);
  const IndexMember index = c.ViewTyp == 4
                                ? SearchWhileFindingIndexMember(m, c, indexModulePath, notes)
                                : FindIndexMember(m.drives, indexModulePath);
  int32_t first = index.first, records = index.records;
  console::Write(m, "Creating new cache: ");
  auto module = platform::File::Open(m.drives, indexModulePath, platform::OpenMode::ReadBinary);
  int entries = 0;
  Progress(m, kProgressColumn, "Loading USER.ZBM files");
  CopyUserModuleEntries(m, c, usersLeftOut, entries, &notes);
  // Position 0 marks a missing member: the index then holds no entries.
  if (first <= 0 || !module) {
    notes.push_back("No index member in " + indexModulePath + ": no entries taken from it");
    records = 0;
  }
  Progress(m, kProgressColumn, "Loading INDEX.ZBM     ");
  if (c.ViewTyp == 0)
    Progress(m, kTotalColumn, "/" + console::NumberText(int64_t{records} + entries));
  // The index module's entries are held for the sort as they are copied and
  // reach the cache once, sorted.
  std::unique_ptr<HeldEntries> held;
  if (records > 0) {
    held = std::make_unique<HeldEntries>(c, entries, records);
    int64_t position = int64_t{first} * state::kIndexRecordSize;
    CopyIndexEntries(m, c, position, entries, *module, 0, records, held.get());
  }
  c.LastEntry = entries - 1;
  WriteModuleRecordsAndTrailer(m, c, entries, signature);
  module.reset();
  // The sort runs over record 0 alone when nothing was kept; the list then stays
  // empty instead of showing the trailer as a game.
  if (held && held->Count() > 0) SortIndex(m, c, *held);
  else SortIndex(m, c, 0, std::max(c.LastEntry, 0));
  return notes;
}

// The cache is the list being shown: a cache the disk refused is read from
// memory for this run and not kept, so the next start builds it again.
void ReportUnwrittenCache(platform::Machine& m, state::Cycle& c, const std::string& file) {
  const std::string reason = c.IndexCache->WriteError();
  console::WriteLine(m, "Cannot write the index cache " + file + ": " + reason);
  // Best effort: the next build empties the file first whatever is left.
  static_cast<void>(platform::RemoveFile(m.drives, file));
  console::ShowWriteError(m, c, "The game list cache", file, reason,
                          "The list is kept in memory; it is built again at the next start.");
}

}  // namespace

std::string IssueText(platform::Machine& m, state::Cycle& c, int kind) {
  std::string letter = c.SLang.substr(0, 1);
  std::string member = kind == 1   ? "[Issue" + letter + "]"
                       : kind == 2 ? "[Short" + letter + "]"
                                   : "[CompDate]";
  return MemberFirstLine(m, c, c.IndexModuleName, member).value_or("");
}

void LoadIndex(platform::Machine& m, state::Cycle& c, const std::string& indexModulePath) {
  console::Write(m, "Index file date:    ");
  for (int kind = 0; kind < 3; ++kind) c.IssueTexts[kind] = IssueText(m, c, kind);
  console::WriteLine(m, c.IssueTexts[1] + " (" + c.IssueTexts[0] + ")");

  console::Write(m, "Cache status:       ");
  const std::string signature = CacheSignature(c);
  c.IndexCacheName = IndexCachePath(c);
  c.ModuleList[-1] = indexModulePath;
  if (location::FileExists(m.drives, c.IndexCacheName)) {
    c.IndexCache = platform::BufferedFile::Open(m.drives, c.IndexCacheName);
  }
  if (CacheIsUsable(m, c, signature)) return;

  // A cache that was not taken is rebuilt from an empty file of this program's
  // own, which then replaces the shared one; the open file stays in use.
  const std::string building = c.WorkDir + kCacheBuildName;
  c.IndexCache = platform::BufferedFile::Open(m.drives, building, true);
  if (!c.IndexCache) {
    console::WriteLine(m, "Cannot create the index cache " + building);
    c.LastEntry = -1;
    return;
  }
  for (const std::string& note : BuildCache(m, c, indexModulePath, signature))
    console::WriteLine(m, note);
  if (!c.IndexCache->Flush()) {
    ReportUnwrittenCache(m, c, building);
  } else if (!platform::RenameFile(m.drives, building, c.IndexCacheName)) {
    console::WriteLine(m, "Cannot store the index cache " + c.IndexCacheName +
                              ": it is built again at the next start");
    // Best effort: the next build empties the file first whatever is left.
    static_cast<void>(platform::RemoveFile(m.drives, building));
  }
}

}  // namespace zub::database
