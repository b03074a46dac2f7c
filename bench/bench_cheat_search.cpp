// The search through the cheats on a synthetic database of 100,000 games with
// three text cheats each (300,000 texts) and five user modules:
// - BM_CacheRebuild: the game list's cache rebuilt (view 0), the yardstick;
// - BM_IndexBuild: the index of the cheat texts built and written, with its
//   ratio to the cache rebuild (the best of three) measured in the same run:
//   its mean (x_cache_rebuild, the process's first build among them) and its
//   best (x_best); and the processor time of all its threads (cpu_ms);
// - BM_IndexBuildManyWords: the same on a second database whose texts draw on
//   about 70,000 words instead of 4,400 (run it alone for a first build in a
//   fresh process: after BM_IndexBuild the allocator holds memory enough);
// - BM_FirstSearchToFirstFrame: the first search with no index, its build
//   included, from the start that finds it missing to the first frame after it;
// - BM_SearchToFirstFrame: a search of two words with the index in place, from
//   the start of loading (search, filtered cache, sort) to the first frame of the
//   new game list, for a rare pair and for a common pair of words;
// - BM_SearchMemory: the peak resident memory of a fresh process that starts
//   with the search view, less that of one that starts with view 0 (this
//   executable run with --start-once DIR VIEW WORDS).
// Run: bench_cheat_search [benchmark flags]
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_support.h"
#include "console/console.h"
#include "console/list_browser.h"
#include "database/index_loader.h"
#include "database/text_index/text_index.h"
#include "database/user_modules.h"
#include "location/file_location.h"
#include "platform/files.h"
#include "platform/headless_backend.h"
#include "screens/system_screen.h"
#include "state/cycle.h"
#include "support/key_bytes.h"
#include "writer/synthetic_database.h"

namespace {

namespace fs = std::filesystem;
using namespace zub;
using Clock = std::chrono::steady_clock;

constexpr int kEntries = 100000;
constexpr const char* kRarePair = "kalo mira";
constexpr const char* kCommonPair = "level select";

// Set in a child process: the database its parent made.
std::string givenDatabase;

std::string MakeDatabase(const std::string& name, bool manyWords) {
  fs::path d = fs::temp_directory_path() / name;
  // ZUB_BENCH_KEEP=1 takes the database of an earlier run (for profiling).
  if (std::getenv("ZUB_BENCH_KEEP") && fs::exists(d / "index.zbm")) return d.string();
  fs::remove_all(d);
  fs::create_directories(d / "work");
  writer::SyntheticDatabaseOptions options;
  options.entries = kEntries;
  options.textCheatsPerEntry = 3;
  options.manyWords = manyWords;
  writer::WriteSyntheticDatabase(d.string(), options);
  return d.string();
}

const std::string& Database() {
  if (!givenDatabase.empty()) return givenDatabase;
  static const std::string dir = MakeDatabase("zub_bench_cheat_search", false);
  return dir;
}

const std::string& ManyWordsDatabase() {
  static const std::string dir = MakeDatabase("zub_bench_cheat_search_words", true);
  return dir;
}

std::string WorkFile(const std::string& name, const std::string& db = Database()) {
  return db + "/work/" + name;
}

struct Start {
  platform::HeadlessBackend backend;
  platform::Machine m{backend};
  state::Cycle c;
  std::string indexPath;

  Start(int view, const std::string& words, const std::string& db = Database()) {
    console::SetTextMode(m, 33);
    c.ScreenHeight = 33;
    c.SearchPaths[1] = platform::ToDosPath(zub::platform::DriveMap(), db) + "\\";
    c.WorkDir = platform::ToDosPath(zub::platform::DriveMap(), db + "/work") + "\\";
    c.Language = "B";
    c.ViewTyp = view;
    c.ViewTypSearch = words;
    indexPath = location::LocateFile(m, c, "index.zbm");
  }
  // Loading and the game list up to its first frame.
  void LoadAndShow() {
    database::LoadIndex(m, c, indexPath);
    screens::SystemScreen(m, c, 1);
    backend.Key(test::KeyBytes(console::key::kEsc));
    console::ListBrowserArgs list{.noToolbar = 1,
                                  .statusColors = 1,
                                  .quickSearch = 1,
                                  .wait = -1,
                                  .fromIndex = 1,
                                  .first = 0,
                                  .last = c.LastEntry,
                                  .boxLeft = 1,
                                  .boxTop = 2,
                                  .boxWidth = 42,
                                  .boxHeight = c.ScreenHeight - 3,
                                  .normalFg = 7,
                                  .selectFg = 15,
                                  .selectBg = 1};
    console::ListBrowser(m, c, list);
  }
};

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

double CacheRebuildSeconds(const std::string& db) {
  double best = 1e9;
  for (int k = 0; k < 3; ++k) {
    fs::remove(WorkFile("index.tmp", db));
    Start s(0, "", db);
    auto t = Clock::now();
    database::LoadIndex(s.m, s.c, s.indexPath);
    best = std::min(best, Seconds(t));
  }
  return best;
}

void BM_CacheRebuild(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(WorkFile("index.tmp"));
    Start s(0, "");
    state.ResumeTiming();
    database::LoadIndex(s.m, s.c, s.indexPath);
    state.counters["entries"] = s.c.LastEntry + 1;
  }
}
BENCHMARK(BM_CacheRebuild)->Unit(benchmark::kMillisecond)->UseRealTime();

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// As the program stores a new index: built, encoded and written under a
// scratch name, freed, renamed into place.
void MeasureIndexBuild(benchmark::State& state, const std::string& db) {
  const double cache = CacheRebuildSeconds(db);
  double total = 0, read = 0, write = 0, release = 0, cpu = 0, best = 1e9, first = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    Start s(4, kRarePair, db);
    for (int kind = 0; kind < 3; ++kind) s.c.IssueTexts[kind] = database::IssueText(s.m, s.c, kind);
    int found = -1;
    database::ScanUserModules(s.m, s.c, found);
    const std::string file =
        WorkFile(database::text_index::CheatIndexFileName(s.c.IndexModuleName), db);
    const double cpuStart = CpuSeconds();
    auto t = Clock::now();
    auto contents = database::text_index::BuildCheatTextIndex(s.m, s.c, s.indexPath);
    if (!contents) state.SkipWithError("the build stopped");
    read += Seconds(t);
    auto w = Clock::now();
    auto out = platform::File::Open(zub::platform::DriveMap(), WorkFile("~zub_txi.tmp", db),
                                    platform::OpenMode::NewScratch);
    if (!out || !database::text_index::WriteIndex(*out, *contents) || !out->Close())
      state.SkipWithError("the index was not written");
    write += Seconds(w);
    state.counters["cheats"] = static_cast<double>(contents->cheats.size());
    state.counters["words"] = static_cast<double>(contents->words.size());
    auto f = Clock::now();
    contents.reset();
    release += Seconds(f);
    if (!platform::RenameFile(zub::platform::DriveMap(), WorkFile("~zub_txi.tmp", db), file))
      state.SkipWithError("not renamed");
    const double took = Seconds(t);
    if (total == 0) first = took;
    total += took;
    best = std::min(best, took);
    cpu += CpuSeconds() - cpuStart;
    bytes = static_cast<size_t>(fs::file_size(file));
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["read_ms"] = read / n * 1000;  // modules read, words gathered
  state.counters["write_ms"] = write / n * 1000;
  state.counters["free_ms"] = release / n * 1000;
  state.counters["cpu_ms"] = cpu / n * 1000;  // on all threads
  state.counters["cache_rebuild_ms"] = cache * 1000;
  state.counters["index_mb"] = static_cast<double>(bytes) / 1e6;
  state.counters["first_ms"] = first * 1000;  // the first build of the process
  state.counters["best_ms"] = best * 1000;
  // The mean against the rebuild's best, and best against best as the rebuild
  // is measured.
  state.counters["x_cache_rebuild"] = total / n / cache;
  state.counters["x_best"] = best / cache;
}

void BM_IndexBuild(benchmark::State& state) { MeasureIndexBuild(state, Database()); }
BENCHMARK(BM_IndexBuild)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_IndexBuildManyWords(benchmark::State& state) {
  MeasureIndexBuild(state, ManyWordsDatabase());
}
BENCHMARK(BM_IndexBuildManyWords)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_SearchToFirstFrame(benchmark::State& state) {
  const std::string words = state.range(0) == 0 ? kRarePair : kCommonPair;
  {
    Start warm(4, words);
    warm.LoadAndShow();
  }  // the index is built once
  int games = 0;
  for (auto _ : state) {
    Start s(4, words);
    s.LoadAndShow();
    games = s.c.LastEntry + 1;
    if (s.c.CheatTextHits.empty()) state.SkipWithError("no hit");
  }
  state.SetLabel(words);
  state.counters["games"] = games;
}
BENCHMARK(BM_SearchToFirstFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first search of the common pair with no index: the start that finds it
// missing, the build the user asks for, and the start after it, up to the game
// list's first frame.
void BM_FirstSearchToFirstFrame(benchmark::State& state) {
  int games = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(WorkFile(database::text_index::CheatIndexFileName("index.zbm")));
    state.ResumeTiming();
    {
      Start missing(4, kCommonPair);
      int found = -1;
      database::ScanUserModules(missing.m, missing.c, found);
      missing.LoadAndShow();
      std::vector<std::string> notes;
      if (!missing.c.CheatTextIndexMissing ||
          !database::text_index::MakeCheatTextIndex(missing.m, missing.c, notes))
        return state.SkipWithError("the index was not built");
    }
    Start s(4, kCommonPair);
    s.LoadAndShow();
    games = s.c.LastEntry + 1;
    if (s.c.CheatTextHits.empty()) state.SkipWithError("no hit");
  }
  state.counters["games"] = games;
}
BENCHMARK(BM_FirstSearchToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The name search (view 3) over the same entries, for comparison: the same road
// from loading to the first frame, without the words of the cheats.
void BM_NameSearchToFirstFrame(benchmark::State& state) {
  int games = 0;
  for (auto _ : state) {
    Start s(3, "quest");
    s.LoadAndShow();
    games = s.c.LastEntry + 1;
  }
  state.counters["games"] = games;
}
BENCHMARK(BM_NameSearchToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The search alone in the open index: the words' postings read, checked and
// intersected, the hits made.
void BM_SearchOnly(benchmark::State& state) {
  const std::string words = state.range(0) == 0 ? kRarePair : kCommonPair;
  {
    Start warm(4, words);
    warm.LoadAndShow();
  }
  Start s(4, words);
  int found = -1;
  database::ScanUserModules(s.m, s.c, found);
  auto index =
      database::text_index::IndexReader::Open(zub::platform::DriveMap(), WorkFile("index.txi"));
  if (!index) {
    state.SkipWithError("no index");
    return;
  }
  size_t hits = 0;
  for (auto _ : state) {
    auto result = database::text_index::SearchCheatTexts(s.c, *index, words);
    hits = result ? result->size() : 0;
  }
  state.SetLabel(words);
  state.counters["cheats"] = static_cast<double>(hits);
}
BENCHMARK(BM_SearchOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

long ChildPeakKb(int view, const std::string& words) {
  const std::string command = fs::read_symlink("/proc/self/exe").string() + " --start-once " +
                              Database() + " " + std::to_string(view) + " '" + words + "'";
  return bench::NumberFromChild(command);
}

void BM_SearchMemory(benchmark::State& state) {
  const std::string words = state.range(0) == 0 ? kRarePair : kCommonPair;
  {
    Start warm(4, words);
    warm.LoadAndShow();
  }
  long usual = -1, searching = -1;
  for (auto _ : state) {
    // The usual start finds its cache valid; so the search is compared with it.
    {
      Start s(0, "");
      s.LoadAndShow();
    }
    usual = ChildPeakKb(0, "");
    searching = ChildPeakKb(4, words);
    if (usual < 0 || searching < 0) state.SkipWithError("a child failed");
  }
  state.SetLabel(words);
  state.counters["usual_kb"] = static_cast<double>(usual);
  state.counters["search_kb"] = static_cast<double>(searching);
  state.counters["above_usual_kb"] = static_cast<double>(searching - usual);
}
BENCHMARK(BM_SearchMemory)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--start-once") {
    // A start on the database `argv[2]` prepared by the parent.
    givenDatabase = argv[2];
    Start s(std::stoi(argv[3]), argv[4]);
    s.LoadAndShow();
    std::printf("%ld\n", bench::PeakResidentKb());
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
