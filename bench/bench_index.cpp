// The game list's cache on synthetic databases (index module plus five user
// modules of 20 entries each):
// - BM_Rebuild: a start without a cache (copy, filter, sort, trailer), with the
//   ratio to GNU `sort -f` over the same names measured in the same run;
// - BM_SortF: that `sort -f` alone (LC_ALL=C, the byte order our sort uses);
// - BM_OkPath: a start that finds the cache valid;
// - BM_PeakMemory: the peak resident memory of a fresh process that rebuilds the
//   cache once (this executable run with --rebuild-once DIR) beside a start
//   that takes the cache, and GNU sort -f of the names beside sort of nothing.
// --make-database N writes the database of N entries and prints its folder and
// its list of names, for bench/compare.
// Run: bench_index [benchmark flags]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "console/console.h"
#include "database/index_loader.h"
#include "location/file_location.h"
#include "platform/files.h"
#include "state/cycle.h"
#include "writer/synthetic_database.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct BenchDatabase {
  std::string dir;
  std::string namesFile;
};

// The database of `entries` index entries, written once per run.
const BenchDatabase& Database(int entries) {
  static std::map<int, BenchDatabase> made;
  auto found = made.find(entries);
  if (found != made.end()) return found->second;
  fs::path dir = fs::temp_directory_path() / ("zub_bench_index_" + std::to_string(entries));
  fs::remove_all(dir);
  fs::create_directories(dir / "work");
  zub::writer::SyntheticDatabaseOptions options;
  options.entries = entries;
  auto db = zub::writer::WriteSyntheticDatabase(dir.string(), options);
  std::ofstream names(dir / "names.txt", std::ios::binary);
  for (const std::string& name : db.names) names << name << '\n';
  return made[entries] = {dir.string(), (dir / "names.txt").string()};
}

struct LoadResult {
  int entries = 0;
  int userModules = 0;
};

// One start of the index loader; returns the cache status line's text.
std::string Load(const std::string& dir, LoadResult* result = nullptr) {
  zub::platform::Machine m;
  zub::console::SetTextMode(m, 25);
  zub::state::Cycle c;
  // The program's own paths are DOS paths: "/" would start a switch of "dir".
  c.SearchPaths[1] = zub::platform::ToDosPath(zub::platform::DriveMap(), dir) + "\\";
  c.WorkDir = zub::platform::ToDosPath(zub::platform::DriveMap(), dir + "/work") + "\\";
  c.Language = "B";
  zub::database::LoadIndex(m, c, zub::location::LocateFile(m, c, "index.zbm"));
  if (result) {
    result->entries = c.LastEntry + 1;
    while (!c.ModuleList[result->userModules].empty()) ++result->userModules;
  }
  for (int row = 1; row <= 25; ++row) {
    std::string line;
    for (int col = 1; col <= 80; ++col)
      line += static_cast<char>(zub::console::CellChar(m, row, col));
    if (line.rfind("Cache status:", 0) == 0)
      return line.substr(20, line.find_last_not_of(' ') - 19);
  }
  return "";
}

void RemoveCache(const std::string& dir) { fs::remove(fs::path(dir) / "work" / "index.tmp"); }

double SortFSeconds(const BenchDatabase& db) {
  std::string command = "LC_ALL=C sort -f " + db.namesFile + " > /dev/null";
  auto start = Clock::now();
  if (std::system(command.c_str()) != 0) return -1;
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_Rebuild(benchmark::State& state) {
  const BenchDatabase& db = Database(static_cast<int>(state.range(0)));
  double sortF = 1e9;
  for (int k = 0; k < 3; ++k) sortF = std::min(sortF, SortFSeconds(db));
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    RemoveCache(db.dir);
    state.ResumeTiming();
    auto start = Clock::now();
    if (Load(db.dir) != "No cache found") state.SkipWithError("the cache was not rebuilt");
    total += std::chrono::duration<double>(Clock::now() - start).count();
  }
  state.counters["sort_f_ms"] = sortF * 1000;
  state.counters["x_sort_f"] = total / static_cast<double>(state.iterations()) / sortF;
}
BENCHMARK(BM_Rebuild)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SortF(benchmark::State& state) {
  const BenchDatabase& db = Database(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(SortFSeconds(db));
}
BENCHMARK(BM_SortF)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OkPath(benchmark::State& state) {
  const BenchDatabase& db = Database(static_cast<int>(state.range(0)));
  RemoveCache(db.dir);
  Load(db.dir);
  LoadResult result;
  for (auto _ : state) {
    if (Load(db.dir, &result) != "OK") state.SkipWithError("the cache was not taken");
  }
  state.counters["entries"] = result.entries;
  state.counters["user_modules"] = result.userModules;
}
BENCHMARK(BM_OkPath)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The peak resident memory of a command, in KiB, as GNU time reports it (a
// child forked from this large process would count this process's pages too);
// -1 when it failed. The command's own output goes nowhere.
long ChildPeakKb(const std::string& command) {
  FILE* p = popen(("LC_ALL=C /usr/bin/time -f '%M' " + command + " 2>&1 >/dev/null").c_str(), "r");
  long kb = -1;
  if (!p || std::fscanf(p, "%ld", &kb) != 1) kb = -1;
  if (!p || pclose(p) != 0) kb = -1;
  return kb;
}

// Runs this executable with --rebuild-once in a process of its own (its peak
// resident memory), once more with --load-once on the cache it left (a start
// that takes the cache: what the process needs without the rebuild), and GNU
// sort -f on the same names and on no names. added_kb is what the rebuild adds
// to the start and sort_added_kb what sorting the names adds to sort;
// x_sort_f_memory is their ratio.
void BM_PeakMemory(benchmark::State& state) {
  const BenchDatabase& db = Database(static_cast<int>(state.range(0)));
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  long rebuildKb = -1, loadKb = -1, sortKb = -1, sortEmptyKb = -1;
  for (auto _ : state) {
    RemoveCache(db.dir);
    rebuildKb = ChildPeakKb(self + " --rebuild-once " + db.dir);
    loadKb = ChildPeakKb(self + " --load-once " + db.dir);
    sortKb = ChildPeakKb("sort -f " + db.namesFile);
    sortEmptyKb = ChildPeakKb("sort -f /dev/null");
    if (std::min({rebuildKb, loadKb, sortKb, sortEmptyKb}) < 0)
      state.SkipWithError("a child failed");
  }
  state.counters["peak_rss_kb"] = static_cast<double>(rebuildKb);
  state.counters["added_kb"] = static_cast<double>(rebuildKb - loadKb);
  state.counters["sort_peak_kb"] = static_cast<double>(sortKb);
  state.counters["sort_added_kb"] = static_cast<double>(sortKb - sortEmptyKb);
  state.counters["x_sort_f_memory"] =
      static_cast<double>(rebuildKb - loadKb) / static_cast<double>(sortKb - sortEmptyKb);
}
BENCHMARK(BM_PeakMemory)->Arg(1000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--rebuild-once")
    return Load(argv[2]) == "No cache found" ? 0 : 1;
  if (argc == 3 && std::string(argv[1]) == "--load-once") return Load(argv[2]) == "OK" ? 0 : 1;
  if (argc == 3 && std::string(argv[1]) == "--make-database") {
    const BenchDatabase& db = Database(std::atoi(argv[2]));
    std::printf("%s\n%s\n", db.dir.c_str(), db.namesFile.c_str());
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
