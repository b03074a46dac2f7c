// The totals scan on a synthetic database of 100,000 entries (one cheat each):
// every index record read, every cheat's nine lines read and counted, the table
// written. Run: bench_totals [benchmark flags]
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "console/console.h"
#include "database/totals.h"
#include "platform/files.h"
#include "state/cycle.h"
#include "writer/synthetic_database.h"

namespace {

namespace fs = std::filesystem;

// Builds the database on the first call and hands back the same folder afterwards. The first count
// given fixes its size for the whole process, so benchmarking a second size would need one folder
// per count.
const std::string& DatabaseDir(int entries) {
  static std::string dir;
  if (!dir.empty()) return dir;
  fs::path path = fs::temp_directory_path() / ("zub_bench_totals_" + std::to_string(entries));
  // The folder outlives the run and its name depends on the count alone, so an earlier run's files
  // are cleared first.
  fs::remove_all(path);
  fs::create_directories(path / "work");
  zub::writer::SyntheticDatabaseOptions options;
  options.entries = entries;
  options.userModules = 0;
  zub::writer::WriteSyntheticDatabase(path.string(), options);
  // Set only once the database is written; the reference returned is to the static string.
  return dir = path.string();
}

void BM_WriteTotals(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  // Called ahead of the timed loop, so generating the entries is not measured.
  const std::string& dir = DatabaseDir(entries);
  zub::platform::Machine m;
  zub::console::SetTextMode(m, 25);
  zub::state::Cycle c;
  // The search path is in DOS form and ends in a backslash; the table's path below stays a host
  // path.
  c.SearchPaths[1] = zub::platform::ToDosPath(zub::platform::DriveMap(), dir) + "\\";
  const std::string table = dir + "/work/table.txt";
  for (auto _ : state) {
    if (!zub::database::WriteTotals(m, c, "index.zbm", table)) state.SkipWithError("no table");
  }
  state.counters["entries"] = entries;
  // The count is per iteration and the library multiplies it by the iterations: 10 runs in 5
  // seconds give 200,000 entries/s.
  state.counters["entries/s"] = benchmark::Counter(static_cast<double>(entries),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_WriteTotals)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
