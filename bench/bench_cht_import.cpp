// Importing a generated cheat collection of the public one's size (44 systems,
// 28,000 files, 1.27 million cheats, untidy cases mixed in):
// - BM_ImportCollection: the whole import with one worker per core, and with
//   --update on the unchanged collection (nothing rewritten);
// - BM_FirstStartLargest: the first start of the largest platform (4,000 games,
//   670,000 cheats): platform list, index loading with the cache rebuilt and
//   sorted;
// - BM_OpenLastCheat: a text of the largest platform unpacked as the viewer
//   gets it, through the module's entry index (Arg 1) or by the walk through
//   the archive part's headers (Arg 0), for the first and the last text;
// - BM_OpenCheatToFirstFrame: Enter on a cheat in a game's cheat list of the
//   largest platform, to the viewer's first frame, for the first game's first
//   cheat and the last game's last (the last texts of the archive part), with
//   the entry index in place; first_ms is the open that made the index;
// - BM_EntryIndexBuild: the entry index of the largest platform's module made
//   (one walk through its headers, its CRC-32, the index written) and one
//   lookup in it;
// - BM_FirstTextSearchLargest: the first search in cheat texts on the largest
//   platform, as the user asks for it: the start that finds no index, the index
//   of its texts built and stored, and the start that searches it;
// - BM_TextSearchEscLargest: Esc pressed a share (Arg, in percent) of a whole
//   build's time into that build, and how long the build takes to give up
//   (esc_ms);
// - BM_LaterTextSearchLargest: a later start with the search, the index in place;
// - BM_NameSearchAllPlatforms: the name search over all 44 platforms, Enter to
//   the result's first frame;
// - BM_ImportPeakMemory: the peak resident memory of a fresh process that
//   imports the collection once (this executable run with --import-once).
// With ZUB_BENCH_CHT_DB set, the benchmarks of the largest platform use the
// collection imported there (by zbmpack --import-cht) instead of importing it.
// Run: bench_cht_import [benchmark flags]
//      bench_cht_import --make-collection   (prints the collection's folder and
//                                            the largest system's folder name)
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <optional>
#include <sstream>
#include <thread>

#include "bench_support.h"
#include "cht_collection.h"
#include "console/console.h"
#include "database/all_platforms_names.h"
#include "database/all_platforms_texts.h"
#include "database/cheat_list.h"
#include "database/index_loader.h"
#include "database/platform_list.h"
#include "database/text_index/text_index.h"
#include "location/file_location.h"
#include "modules/module_file.h"
#include "platform/files.h"
#include "platform/headless_backend.h"
#include "rar/entry_index.h"
#include "rar/extractor.h"
#include "state/cycle.h"
#include "state/index_record.h"
#include "support/key_bytes.h"
#include "writer/cht_import.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path& Root() {
  static const fs::path root = fs::temp_directory_path() / "zub_bench_cht_collection2";
  return root;
}

// The collection, written once per machine (kept between runs: it takes a while).
const fs::path& Collection() {
  static const fs::path src = [] {
    fs::path dir = Root() / "src";
    // What the generator made last; another generator or other options write anew.
    const std::string wanted = "collection 2: 44 systems, 28000 files, 1270000 cheats";
    fs::path done = Root() / "src.done";
    std::string last;
    std::getline(std::ifstream(done), last);
    if (last != wanted) {
      fs::remove_all(dir);
      auto made = zub::bench::WriteChtCollection(dir);
      std::ofstream(done) << "collection 2: " << made.systems.size() << " systems, " << made.files
                          << " files, " << made.cheats << " cheats\n";
    }
    return dir;
  }();
  return src;
}

int Import(const fs::path& out, bool update, std::string* summary = nullptr) {
  zub::writer::ChtImportRequest r{Collection().string(), out.string(), {}, update, 0, {}, true};
  std::ostringstream o, e;
  int status = zub::writer::RunChtImport(r, o, e);
  if (summary) *summary = o.str();
  return status;
}

// The imported collection the benchmarks of the largest platform read: the one
// ZUB_BENCH_CHT_DB names, imported when it is not there yet, or the benchmark's
// own, brought up to date by an update import once a process, so that no
// figure is taken on what an earlier build's import wrote.
std::optional<fs::path> ImportedDatabase() {
  if (const char* given = std::getenv("ZUB_BENCH_CHT_DB")) {
    const fs::path db = given;
    if (!fs::exists(db / "snes.zbm") && Import(db, false) != 0) return std::nullopt;
    return db;
  }
  static const bool current = Import(Root() / "db", true) == 0;
  if (!current) return std::nullopt;
  return Root() / "db";
}

// The largest platform's module, with the work folder beside it.
std::optional<fs::path> LargestModule(benchmark::State& state) {
  const auto db = ImportedDatabase();
  if (!db) {
    state.SkipWithError("the import failed");
    return std::nullopt;
  }
  fs::create_directories(*db / "work");
  return *db / "snes.zbm";
}

double Number(const std::string& text, const std::string& after) {
  size_t at = text.find(after);
  return at == std::string::npos ? -1 : std::atof(text.c_str() + at + after.size());
}

void BM_ImportCollection(benchmark::State& state) {
  Collection();
  const fs::path out = Root() / "db";
  const bool update = state.range(0) == 1;
  if (update && Import(out, false) != 0) state.SkipWithError("the first import failed");
  std::string summary;
  for (auto _ : state) {
    if (!update) {
      state.PauseTiming();
      fs::remove_all(out);
      state.ResumeTiming();
    }
    if (Import(out, update, &summary) != 0) state.SkipWithError("the import failed");
  }
  // "Imported 44 systems: 28000 files, ... games in ... entries, 1270000 cheats"
  state.counters["systems"] = Number(summary, "Imported ");
  state.counters["files"] = Number(summary, "systems: ");
  state.counters["cheats"] = Number(summary, "entries, ");
  state.counters["threads"] = std::thread::hardware_concurrency();
}
BENCHMARK(BM_ImportCollection)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One start on the largest platform, the cache rebuilt; returns its entries.
int FirstStart(const fs::path& db) {
  zub::platform::Machine m;
  zub::console::SetTextMode(m, 25);
  zub::state::Cycle c;
  c.SearchPaths[1] = zub::platform::ToDosPath(zub::platform::DriveMap(), db) + "\\";
  c.WorkDir = zub::platform::ToDosPath(zub::platform::DriveMap(), db / "work") + "\\";
  c.Platform = "SNES";
  c.Language = "E";
  zub::database::LoadPlatformList(m, c);
  zub::database::LoadIndex(m, c, zub::location::LocateFile(m, c, c.IndexModuleName));
  return c.LastEntry + 1;
}

void BM_FirstStartLargest(benchmark::State& state) {
  const auto found = LargestModule(state);
  if (!found) return;
  const fs::path db = found->parent_path();
  int entries = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(db / "work" / "snes.tmp");
    state.ResumeTiming();
    entries = FirstStart(db);
  }
  state.counters["entries"] = entries;
  state.counters["module_mb"] = static_cast<double>(fs::file_size(*found)) / 1e6;
}
BENCHMARK(BM_FirstStartLargest)->Unit(benchmark::kMillisecond)->UseRealTime();

// A cheat of the largest platform as the viewer gets it: the member looked up
// in the directory and its text unpacked from the archive part.
void BM_OpenLastCheat(benchmark::State& state) {
  const auto found = LargestModule(state);
  if (!found) return;
  const fs::path work = found->parent_path() / "work";
  zub::platform::Machine m;
  zub::state::Cycle c;
  const std::string module = found->string();
  // The first cheat of the first entry, or the last cheat of the last entry.
  int32_t records = 0;
  std::string index = "index";
  const int32_t first = zub::modules::LookupMember(m, c, module, index, records);
  const int32_t record = state.range(0) == 0 ? 0 : records - 1;
  zub::state::IndexRecordBytes r{};
  auto file = zub::platform::File::Open(zub::platform::DriveMap(), module,
                                        zub::platform::OpenMode::ReadBinary);
  if (!file || file->ReadAt(72LL * (first + record), r.data(), r.size()) != r.size()) {
    state.SkipWithError("the index record cannot be read");
    return;
  }
  int count = zub::state::RecordInt16(r, zub::state::record::kCount);
  zub::modules::ReadCheatList(m, c, module,
                              zub::state::RecordInt32(r, zub::state::record::kPosition), count);
  const std::string wanted = c.CheatTable[state.range(0) == 0 ? 0 : count - 1].dataName;
  const std::string indexes = state.range(1) == 1 ? work.string() : std::string();
  int32_t number = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    std::string member = wanted;
    if (zub::modules::LookupMember(m, c, module, member, number) != -2) {
      state.SkipWithError("no such member");
      break;
    }
    fs::remove(work / std::to_string(number));
    zub::rar::RunExtractor(
        zub::platform::DriveMap(),
        {"e", module, std::to_string(number), "-o+", work.string(), "-kb", "-pany"},
        [](std::string_view) {}, indexes);
    bytes = fs::file_size(work / std::to_string(number));
  }
  state.SetLabel(state.range(1) == 1 ? "entry index" : "walk");
  state.counters["text_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_OpenLastCheat)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A headless screen that notes when the Enter of a run is delivered and when
// the viewer's first frame (the one with its status line) is presented.
class FirstFrameBackend : public zub::platform::HeadlessBackend {
 public:
  bool Poll(std::deque<std::string>& keys, std::deque<zub::platform::MouseEvent>& mouse,
            int timeoutMs) override {
    const bool got = HeadlessBackend::Poll(keys, mouse, timeoutMs);
    if (!keys.empty() && keys.back() == zub::test::KeyBytes(zub::console::key::kEnter)) {
      enter = Clock::now();
      frame.reset();
    }
    return got;
  }
  void Present(const zub::platform::VirtualScreen& screen) override {
    HeadlessBackend::Present(screen);
    if (enter && !frame &&
        zub::platform::ScreenText(screen).find("\u2502 Line:") != std::string::npos)
      frame = Clock::now();
  }
  std::optional<Clock::time_point> enter, frame;
};

// The cache entry of the largest platform's first game (in the index member's
// order) or its last, whose last cheat has the archive part's last text.
int EntryOfIndexRecord(zub::platform::Machine& m, zub::state::Cycle& c, const std::string& module,
                       bool last) {
  int32_t records = 0;
  std::string index = "index";
  const int32_t first = zub::modules::LookupMember(m, c, module, index, records);
  zub::state::IndexRecordBytes r{};
  auto file = zub::platform::File::Open(m.drives, module, zub::platform::OpenMode::ReadBinary);
  if (!file ||
      file->ReadAt(72LL * (first + (last ? records - 1 : 0)), r.data(), r.size()) != r.size())
    return -1;
  const std::string name = zub::state::RecordName(r);
  for (int k = 0; k <= c.LastEntry; ++k) {
    if (zub::state::EntryName(c, k) == name) return k;
  }
  return -1;
}

void BM_OpenCheatToFirstFrame(benchmark::State& state) {
  const auto found = LargestModule(state);
  if (!found) return;
  const fs::path db = found->parent_path();
  FirstFrameBackend backend;
  zub::platform::Machine m{backend};
  zub::console::SetTextMode(m, 33);
  zub::state::Cycle c;
  c.ScreenHeight = 33;
  c.SearchPaths[1] = zub::platform::ToDosPath(m.drives, db) + "\\";
  c.WorkDir = zub::platform::ToDosPath(m.drives, db / "work") + "\\";
  c.Platform = "SNES";
  c.Language = "E";
  zub::modules::InstallLookupMember(m, c);
  zub::database::LoadPlatformList(m, c);
  zub::database::LoadIndex(m, c, zub::location::LocateFile(m, c, c.IndexModuleName));
  const int entry = EntryOfIndexRecord(m, c, found->string(), state.range(0) == 1);
  if (entry < 0) {
    state.SkipWithError("the game is not in the cache");
    return;
  }
  using zub::console::key::kEnter, zub::console::key::kEsc;
  // Enter on the cheat to the viewer's first frame, in milliseconds; 0 when
  // the viewer showed none.
  auto open = [&] {
    backend
        .Key(zub::test::KeyBytes(state.range(0) == 1 ? zub::console::key::kEnd
                                                     : zub::console::key::kHome))
        .Key(zub::test::KeyBytes(kEnter))
        .Key(zub::test::KeyBytes(kEsc))
        .Key(zub::test::KeyBytes(kEsc));
    backend.enter.reset();
    zub::database::ShowCheatList(m, c, entry, 3);
    if (!backend.frame) return 0.0;
    return std::chrono::duration<double, std::milli>(*backend.frame - *backend.enter).count();
  };
  // The first open of a start makes the module's entry index when it is not
  // there yet; the runs then take it as every later start does.
  fs::remove(db / "work" / "snes.rxi");
  const double first = open();
  double worst = 0;
  for (auto _ : state) {
    const double ms = open();
    if (ms <= 0) {
      state.SkipWithError("the viewer showed no frame");
      break;
    }
    state.SetIterationTime(ms / 1000);
    worst = std::max(worst, ms);
  }
  state.counters["first_ms"] = first;
  state.counters["worst_ms"] = worst;
  state.counters["module_mb"] = static_cast<double>(fs::file_size(*found)) / 1e6;
}
BENCHMARK(BM_OpenCheatToFirstFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_EntryIndexBuild(benchmark::State& state) {
  const auto found = LargestModule(state);
  if (!found) return;
  const fs::path work = found->parent_path() / "work";
  const fs::path index = work / "snes.rxi";
  const zub::platform::DriveMap drives;
  size_t entries = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(index);
    auto archive =
        zub::platform::File::Open(drives, found->string(), zub::platform::OpenMode::ReadBinary);
    state.ResumeTiming();
    auto first = zub::rar::FindEntriesByName(drives, *archive, found->string(), work.string(), "1");
    if (!first || first->size() != 1) state.SkipWithError("the first text is not found");
  }
  if (fs::exists(index)) {
    auto archive =
        zub::platform::File::Open(drives, found->string(), zub::platform::OpenMode::ReadBinary);
    zub::rar::WalkArchive(*archive, [&entries](auto&&) { return ++entries, true; });
  }
  state.counters["entries"] = static_cast<double>(entries);
  state.counters["index_mb"] =
      fs::exists(index) ? static_cast<double>(fs::file_size(index)) / 1e6 : 0;
  state.counters["module_mb"] = static_cast<double>(fs::file_size(*found)) / 1e6;
}
BENCHMARK(BM_EntryIndexBuild)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The words searched in the largest platform's cheat texts.
constexpr const char* kTextSearchWords = "infinite lives";
// The words searched in the games' names on every platform.
constexpr const char* kNameSearchWords = "dragon quest";

// A backend whose keyboard gives Esc once the time it was armed for has come,
// and which notes when the Esc was there to be read.
class EscAfter : public zub::platform::Backend {
 public:
  void Arm(std::chrono::milliseconds after) {
    due_ = Clock::now() + after;
    armed_ = true;
  }
  bool Poll(std::deque<std::string>& keys, std::deque<zub::platform::MouseEvent>&,
            int timeoutMs) override {
    if (armed_ && !given_ && Clock::now() >= due_) {
      given_ = true;
      keys.push_back("\x1b");
      return true;
    }
    if (timeoutMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
    return false;
  }
  Clock::time_point Due() const { return due_; }
  bool Given() const { return given_; }

 private:
  Clock::time_point due_;
  bool armed_ = false, given_ = false;
};

// One start on the largest platform with the search in cheat texts.
struct TextSearchStart {
  explicit TextSearchStart(const fs::path& db, zub::platform::Backend& backend) : m(backend) {
    zub::console::SetTextMode(m, 25);
    c.SearchPaths[1] = zub::platform::ToDosPath(zub::platform::DriveMap(), db) + "\\";
    c.WorkDir = zub::platform::ToDosPath(zub::platform::DriveMap(), db / "work") + "\\";
    c.Platform = "SNES";
    c.Language = "E";
    c.ViewTyp = 4;
    c.ViewTypSearch = kTextSearchWords;
    zub::database::LoadPlatformList(m, c);
    zub::database::LoadIndex(m, c, zub::location::LocateFile(m, c, c.IndexModuleName));
  }
  zub::platform::Machine m;
  zub::state::Cycle c;
};

void BM_FirstTextSearchLargest(benchmark::State& state) {
  const auto found = LargestModule(state);
  if (!found) return;
  const fs::path db = found->parent_path();
  size_t hits = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(db / "work" / "snes.txi");
    state.ResumeTiming();
    zub::platform::Backend& quiet = zub::platform::NullBackend();
    {
      TextSearchStart first(db, quiet);
      std::vector<std::string> notes;
      if (!first.c.CheatTextIndexMissing ||
          !zub::database::text_index::MakeCheatTextIndex(first.m, first.c, notes))
        return state.SkipWithError("the index was not built");
    }
    TextSearchStart searched(db, quiet);
    hits = searched.c.CheatTextHits.size();
  }
  state.counters["hits"] = static_cast<double>(hits);
  state.counters["module_mb"] = static_cast<double>(fs::file_size(db / "snes.zbm")) / 1e6;
}
BENCHMARK(BM_FirstTextSearchLargest)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// How long a whole build of the largest platform's index takes: the best of
// two, measured once.
std::chrono::milliseconds WholeBuildTime(const fs::path& db) {
  static const std::chrono::milliseconds whole = [&db] {
    auto best = std::chrono::milliseconds::max();
    for (int k = 0; k < 2; ++k) {
      fs::remove(db / "work" / "snes.txi");
      TextSearchStart first(db, zub::platform::NullBackend());
      std::vector<std::string> notes;
      const auto start = Clock::now();
      zub::database::text_index::MakeCheatTextIndex(first.m, first.c, notes);
      best = std::min(best,
                      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start));
    }
    return best;
  }();
  return whole;
}

void BM_TextSearchEscLargest(benchmark::State& state) {
  const auto found = LargestModule(state);
  if (!found) return;
  const fs::path db = found->parent_path();
  const auto after = WholeBuildTime(db) * state.range(0) / 100;
  double worst = 0;
  for (auto _ : state) {
    fs::remove(db / "work" / "snes.txi");
    EscAfter esc;
    TextSearchStart first(db, esc);
    std::vector<std::string> notes;
    esc.Arm(after);
    if (zub::database::text_index::MakeCheatTextIndex(first.m, first.c, notes) || !esc.Given())
      return state.SkipWithError("the build ended before Esc");
    worst = std::max(worst,
                     std::chrono::duration<double, std::milli>(Clock::now() - esc.Due()).count());
    if (fs::exists(db / "work" / "snes.txi")) return state.SkipWithError("an index was left");
  }
  state.counters["esc_ms"] = worst;
  state.counters["after_ms"] = static_cast<double>(after.count());
}
BENCHMARK(BM_TextSearchEscLargest)
    ->Arg(15)
    ->Arg(40)
    ->Arg(65)
    ->Arg(80)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

void BM_LaterTextSearchLargest(benchmark::State& state) {
  const auto found = LargestModule(state);
  if (!found) return;
  const fs::path db = found->parent_path();
  zub::platform::Backend& quiet = zub::platform::NullBackend();
  if (TextSearchStart warm(db, quiet); warm.c.CheatTextIndexMissing) {
    std::vector<std::string> notes;
    if (!zub::database::text_index::MakeCheatTextIndex(warm.m, warm.c, notes))
      return state.SkipWithError("the index was not built");
  }
  size_t hits = 0;
  for (auto _ : state) {
    TextSearchStart later(db, quiet);
    if (later.c.CheatTextIndexMissing) return state.SkipWithError("the index was not used");
    hits = later.c.CheatTextHits.size();
  }
  state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_LaterTextSearchLargest)->Unit(benchmark::kMillisecond)->UseRealTime();

// The searches over every platform keep their work files (the cheat text
// indexes among them) in a folder of their own, so that they never touch the
// indexes the benchmarks of the largest platform make and remove.
fs::path AllPlatformsWork() {
  const fs::path work = fs::temp_directory_path() / "zub_bench_all_platforms_work";
  fs::create_directories(work);
  return work;
}

// The name search over every platform, from Enter in the search box to the
// result list's first frame (the Esc waiting after it ends the list), on the
// whole imported collection with the Game Boy as the current platform.
void BM_NameSearchAllPlatforms(benchmark::State& state) {
  const auto found = LargestModule(state);
  if (!found) return;
  const fs::path db = found->parent_path();
  EscAfter esc;
  zub::platform::Machine m(esc);
  zub::state::Cycle c;
  zub::console::SetTextMode(m, 25);
  c.ScreenHeight = 25;
  c.SearchPaths[1] = zub::platform::ToDosPath(zub::platform::DriveMap(), db) + "\\";
  c.WorkDir = zub::platform::ToDosPath(zub::platform::DriveMap(), AllPlatformsWork()) + "\\";
  c.Platform = "GB";
  zub::database::LoadPlatformList(m, c);
  size_t hits = 0;
  for (auto _ : state) {
    esc = EscAfter();
    esc.Arm(std::chrono::milliseconds(0));
    zub::database::ShowNamesOnAllPlatforms(m, c, kNameSearchWords);
    if (!esc.Given()) return state.SkipWithError("the list did not wait for a key");
  }
  hits = zub::database::FindNamesOnAllPlatforms(m, c, kNameSearchWords).games.size();
  state.counters["hits"] = static_cast<double>(hits);
  state.counters["platforms"] = c.PlatformCount;
}
BENCHMARK(BM_NameSearchAllPlatforms)->Unit(benchmark::kMillisecond)->UseRealTime();

// A start on the Game Boy of the imported collection, as the user has it
// before F7: the platform list and the game list loaded.
struct AllPlatformsStart {
  AllPlatformsStart(const fs::path& db, zub::platform::Backend& backend) : m(backend) {
    zub::console::SetTextMode(m, 25);
    c.ScreenHeight = 25;
    c.SearchPaths[1] = zub::platform::ToDosPath(zub::platform::DriveMap(), db) + "\\";
    c.WorkDir = zub::platform::ToDosPath(zub::platform::DriveMap(), AllPlatformsWork()) + "\\";
    c.Platform = "GB";
    c.Language = "E";
    zub::database::LoadPlatformList(m, c);
    zub::database::LoadIndex(m, c, zub::location::LocateFile(m, c, c.IndexModuleName));
  }
  zub::platform::Machine m;
  zub::state::Cycle c;
};

void RemoveCheatTextIndexes() {
  for (const auto& e : fs::directory_iterator(AllPlatformsWork()))
    if (e.path().extension() == ".txi") fs::remove(e.path());
}

// The collection's database with every platform's cheat text index in place.
std::optional<fs::path> IndexedCollection(benchmark::State& state) {
  const auto found = LargestModule(state);
  if (!found) return std::nullopt;
  AllPlatformsStart warm(found->parent_path(), zub::platform::NullBackend());
  if (!zub::database::FindCheatTextsOnAllPlatforms(warm.m, warm.c, kTextSearchWords)) {
    state.SkipWithError("the indexes were not built");
    return std::nullopt;
  }
  return found->parent_path();
}

// The search in cheat texts over every platform, its indexes in place, from
// Enter in the search box to the result's first frame (the Esc waiting after it
// ends the list).
void BM_CheatTextsAllPlatforms(benchmark::State& state) {
  const auto db = IndexedCollection(state);
  if (!db) return;
  EscAfter esc;
  AllPlatformsStart s(*db, esc);
  size_t games = 0, platforms = 0;
  for (auto _ : state) {
    esc = EscAfter();
    esc.Arm(std::chrono::milliseconds(0));
    const auto found = zub::database::FindCheatTextsOnAllPlatforms(s.m, s.c, kTextSearchWords);
    if (!found) return state.SkipWithError("an index was missing");
    zub::database::ShowPlatformGames(s.m, s.c, *found, kTextSearchWords);
    if (!esc.Given()) return state.SkipWithError("the list did not wait for a key");
    games = found->games.size();
    platforms = found->platforms.size();
  }
  state.counters["games"] = static_cast<double>(games);
  state.counters["platforms"] = static_cast<double>(platforms);
}
BENCHMARK(BM_CheatTextsAllPlatforms)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same search with no index at all: every platform's built and stored,
// with the progress bar on the screen, then the search.
void BM_CheatTextIndexesAllPlatforms(benchmark::State& state) {
  const auto found = LargestModule(state);
  if (!found) return;
  size_t games = 0;
  for (auto _ : state) {
    state.PauseTiming();
    RemoveCheatTextIndexes();
    AllPlatformsStart s(found->parent_path(), zub::platform::NullBackend());
    state.ResumeTiming();
    const auto result = zub::database::FindCheatTextsOnAllPlatforms(s.m, s.c, kTextSearchWords);
    if (!result) return state.SkipWithError("the indexes were not built");
    games = result->games.size();
  }
  size_t bytes = 0;
  for (const auto& e : fs::directory_iterator(AllPlatformsWork()))
    if (e.path().extension() == ".txi") bytes += fs::file_size(e.path());
  state.counters["games"] = static_cast<double>(games);
  state.counters["indexes_mb"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_CheatTextIndexesAllPlatforms)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// Esc pressed a share (Arg, in percent) of the whole build's time into the
// build of every platform's index, and how long the search takes to give up
// (esc_ms).
void BM_CheatTextIndexesAllPlatformsEsc(benchmark::State& state) {
  const auto found = LargestModule(state);
  if (!found) return;
  // The whole build: the best of two, measured once.
  static const auto whole = [&found] {
    auto best = std::chrono::milliseconds::max();
    for (int k = 0; k < 2; ++k) {
      RemoveCheatTextIndexes();
      AllPlatformsStart s(found->parent_path(), zub::platform::NullBackend());
      const auto start = Clock::now();
      zub::database::FindCheatTextsOnAllPlatforms(s.m, s.c, kTextSearchWords);
      best = std::min(best,
                      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start));
    }
    return best;
  }();
  const auto after = whole * state.range(0) / 100;
  double worst = 0;
  for (auto _ : state) {
    state.PauseTiming();
    RemoveCheatTextIndexes();
    EscAfter esc;
    AllPlatformsStart s(found->parent_path(), esc);
    state.ResumeTiming();
    esc.Arm(after);
    if (zub::database::FindCheatTextsOnAllPlatforms(s.m, s.c, kTextSearchWords) || !esc.Given())
      return state.SkipWithError("the build ended before Esc");
    worst = std::max(worst,
                     std::chrono::duration<double, std::milli>(Clock::now() - esc.Due()).count());
  }
  state.counters["esc_ms"] = worst;
  state.counters["after_ms"] = static_cast<double>(after.count());
}
BENCHMARK(BM_CheatTextIndexesAllPlatformsEsc)
    ->Arg(15)
    ->Arg(40)
    ->Arg(65)
    ->Arg(80)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The peak resident memory of a fresh process (this executable run with
// --all-platforms-once) that starts as usual, and of one that then searches
// the cheat texts of every platform, their indexes in place.
long AllPlatformsChildPeakKb(const fs::path& db, bool search) {
  return zub::bench::NumberFromChild(fs::read_symlink("/proc/self/exe").string() +
                                     " --all-platforms-once " + db.string() +
                                     (search ? " search" : ""));
}

void BM_CheatTextsAllPlatformsMemory(benchmark::State& state) {
  const auto db = IndexedCollection(state);
  if (!db) return;
  long usual = -1, searching = -1;
  for (auto _ : state) {
    usual = AllPlatformsChildPeakKb(*db, false);
    searching = AllPlatformsChildPeakKb(*db, true);
    if (usual < 0 || searching < 0) state.SkipWithError("a child failed");
  }
  state.counters["usual_kb"] = static_cast<double>(usual);
  state.counters["search_kb"] = static_cast<double>(searching);
  state.counters["above_usual_kb"] = static_cast<double>(searching - usual);
}
BENCHMARK(BM_CheatTextsAllPlatformsMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// The child of BM_CheatTextsAllPlatformsMemory: prints its peak in KiB.
int AllPlatformsOnce(const fs::path& db, bool search) {
  EscAfter esc;
  AllPlatformsStart s(db, esc);
  if (search) {
    esc.Arm(std::chrono::milliseconds(0));
    const auto found = zub::database::FindCheatTextsOnAllPlatforms(s.m, s.c, kTextSearchWords);
    if (!found) return 1;
    zub::database::ShowPlatformGames(s.m, s.c, *found, kTextSearchWords);
  }
  std::printf("%ld\n", zub::bench::PeakResidentKb());
  return 0;
}

void BM_ImportPeakMemory(benchmark::State& state) {
  Collection();
  const fs::path out = Root() / "db-memory";
  std::string command =
      fs::read_symlink("/proc/self/exe").string() + " --import-once " + out.string();
  long peakKb = -1;
  for (auto _ : state) {
    fs::remove_all(out);
    peakKb = zub::bench::NumberFromChild(command);
    if (peakKb < 0) state.SkipWithError("the child failed");
  }
  fs::remove_all(out);
  uintmax_t source = 0;
  for (const auto& e : fs::recursive_directory_iterator(Collection())) {
    if (e.is_regular_file()) source += e.file_size();
  }
  state.counters["peak_rss_mb"] = static_cast<double>(peakKb) / 1024;
  state.counters["source_mb"] = static_cast<double>(source) / 1e6;
}
BENCHMARK(BM_ImportPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--make-collection") {
    std::printf("%s\n%s\n", Collection().c_str(),
                zub::bench::cht_detail::SystemNames().front().c_str());
    return 0;
  }
  if ((argc == 3 || argc == 4) && std::string(argv[1]) == "--all-platforms-once")
    return AllPlatformsOnce(argv[2], argc == 4);
  if (argc == 3 && std::string(argv[1]) == "--import-once") {
    if (Import(argv[2], false) != 0) return 1;
    std::printf("%ld\n", zub::bench::PeakResidentKb());
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
