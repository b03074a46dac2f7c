/*
 * Writes small modules with the module writer, runs the index loader on them and hands back the
 * screen text and the cache for comparison. Start replaces the cycle, so Names, CachePath and
 * CacheBytes need an earlier Start and look at its result. The directories, the settings and the
 * machine outlive a start, so whatever a test changes in them between two starts is what the
 * second one meets.
 */
#include "database_fixture.h"

#include <gtest/gtest.h>

#include <sstream>

#include "console/console.h"
#include "database/index_loader.h"
#include "database/module_names.h"
#include "location/file_location.h"
#include "platform/files.h"
#include "state/index_record.h"
#include "writer/module_writer.h"

namespace zub::database::testing {

namespace {

// The records share one cheat list position, so a module needs a single list however many games it
// has.
std::vector<state::IndexRecordBytes> Records(const std::vector<Entry>& entries, int32_t cheats) {
  std::vector<state::IndexRecordBytes> records;
  for (const Entry& e : entries) {
    records.push_back(writer::MakeEntryRecord({.name = e.name,
                                               .cheatListPosition = cheats,
                                               .status = e.status,
                                               .language = e.language,
                                               .cheats = 1,
                                               .inUse = e.inUse}));
  }
  return records;
}

}  // namespace

// Members are built in declaration order: data comes before cwd_, so its path exists here, and
// cwd_ is destroyed before the directory it was given.
Database::Database() : cwd_(data.path()) {}

void Database::WriteModule(const std::string& name,
                           const std::optional<std::vector<Entry>>& entries,
                           const std::optional<std::string>& system) {
  writer::ModuleWriter w;
  // Added before the index because the entry records store the position it returns.
  int32_t cheats = w.AddCheatList({{"", "tips", "Tipps", "Tips", "1", "0", "B", "", ""}});
  if (system) w.AddLines("[System]", {*system});
  if (entries) w.AddIndex("index", Records(*entries, cheats));
  w.WriteTo(data.file(name));
}

void Database::WriteIndex(const std::vector<Entry>& entries, const std::string& issue,
                          const std::string& name) {
  writer::ModuleWriter w;
  int32_t cheats = w.AddCheatList({{"", "tips", "Tipps", "Tips", "1", "0", "B", "", ""}});
  w.AddLines("[CompDate]", {"2026-01-01"});
  w.AddLines("[IssueE]", {issue});
  // Differs from the English text, so a change of SLang shows in the issue name.
  w.AddLines("[IssueG]", {issue + " (de)"});
  w.AddLines("[ShortE]", {"I1"});
  w.AddLines("[ShortG]", {"A1"});
  w.AddIndex("index", Records(entries, cheats));
  w.WriteTo(data.file(name));
}

std::string Database::Start(const std::string& indexModule) {
  cycle = std::make_unique<state::Cycle>();
  state::Cycle& c = *cycle;
  c.Platform = settings.Platform;
  c.Language = settings.Language;
  c.SLang = settings.SLang;
  c.ViewTyp = settings.ViewTyp;
  c.ViewTypSearch = settings.ViewTypSearch;
  c.IndexModuleName = indexModule;
  c.SearchPaths[1] = settings.SearchPath1;
  c.WorkDir = platform::ToDosPath(test::HostDrives(), work.path()) + "\\";
  console::ClearScreen(hm.machine);
  LoadIndex(hm.machine, c, location::LocateFile(hm.machine, c, indexModule));
  return hm.Text();
}

std::vector<std::string> Database::Names() {
  std::vector<std::string> names;
  for (int k = 0; k <= cycle->LastEntry; ++k) names.push_back(state::EntryName(*cycle, k));
  return names;
}

std::string Database::CachePath() const { return work.file(CacheFileName(cycle->IndexModuleName)); }

std::string Database::CacheBytes() const {
  // Records may still be waiting in the cache object, so they are flushed before the file is read
  // from disk.
  if (cycle->IndexCache && !cycle->IndexCache->Flush())
    ADD_FAILURE() << "the cache was not written";
  return work.read(CacheFileName(cycle->IndexModuleName));
}

std::string Database::Line(const std::string& prefix) const {
  std::istringstream lines(hm.Text());
  for (std::string line; std::getline(lines, line);) {
    // Searching backwards from position 0 can match only at the start of the line.
    if (line.rfind(prefix, 0) == 0) return line;
  }
  return "(no line " + prefix + ")";
}

int32_t TrailerLastEntry(const std::string& cache) {
  // Kept apart from -1, which a trailer holds for an empty list.
  if (cache.size() < 72) return -99;
  state::IndexRecordBytes r{};
  std::copy(cache.end() - 72, cache.end(), r.begin());
  return state::RecordInt32(r, state::record::kPosition);
}

}  // namespace zub::database::testing
