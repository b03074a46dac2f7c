// Importing a generated cheat collection of the public one's size (44 systems,
// 28,000 files, 1.27 million cheats, untidy cases mixed in):
// - BM_ImportCollection: the whole import with one worker per core, and with
//   --update on the unchanged collection (nothing rewritten);
// - BM_FirstStartLargest: the first start of the largest platform (4,000 games):
//   platform list, index loading with the cache rebuilt and sorted;
// - BM_FirstTextSearchLargest: the first search in cheat texts on the largest
//   platform, as the user asks for it: the start that finds no index, the index
//   of its texts built and stored, and the start that searches it;
// - BM_TextSearchEscLargest: Esc pressed a while into that build, and how long
//   the build takes to give up (esc_ms);
// - BM_LaterTextSearchLargest: a later start with the search, the index in place;
// - BM_ImportPeakMemory: the peak resident memory of a fresh process that
//   imports the collection once (this executable run with --import-once).
// Run: bench_cht_import [benchmark flags]
#include <benchmark/benchmark.h>

#include <chrono>
#include <deque>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <thread>

#include "cht_collection.h"
#include "bench_support.h"
#include "console/console.h"
#include "state/cycle.h"
#include "state/index_record.h"
#include "location/file_location.h"
#include "database/cheat_text_index.h"
#include "database/index_loader.h"
#include "database/platform_list.h"
#include "modules/module_file.h"
#include "platform/files.h"
#include "platform/rar/extractor.h"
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
  const fs::path db = Root() / "db";
  if (!fs::exists(db / "snes.zbm") && Import(db, false) != 0) {
    state.SkipWithError("the import failed");
  }
  fs::create_directories(db / "work");
  int entries = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(db / "work" / "snes.tmp");
    state.ResumeTiming();
    entries = FirstStart(db);
  }
  state.counters["entries"] = entries;
  state.counters["module_mb"] = static_cast<double>(fs::file_size(db / "snes.zbm")) / 1e6;
}
BENCHMARK(BM_FirstStartLargest)->Unit(benchmark::kMillisecond)->UseRealTime();

// A cheat of the largest platform's last game as the viewer gets it: the member
// looked up in the directory and its text unpacked from the archive part.
void BM_OpenLastCheat(benchmark::State& state) {
  const fs::path db = Root() / "db";
  if (!fs::exists(db / "snes.zbm") && Import(db, false) != 0) {
    state.SkipWithError("the import failed");
  }
  const fs::path work = db / "work";
  fs::create_directories(work);
  zub::platform::Machine m;
  zub::state::Cycle c;
  const std::string module = (db / "snes.zbm").string();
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
  const std::string wanted = c.CheatTable[state.range(0) == 0 ? 0 : count - 1][1];
  int32_t number = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    std::string member = wanted;
    if (zub::modules::LookupMember(m, c, module, member, number) != -2) {
      state.SkipWithError("no such member");
      break;
    }
    fs::remove(work / std::to_string(number));
    zub::platform::rar::RunExtractor(
        zub::platform::DriveMap(),
        {"e", module, std::to_string(number), "-o+", work.string(), "-kb", "-pany"},
        [](std::string_view) {});
    bytes = fs::file_size(work / std::to_string(number));
  }
  state.counters["text_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_OpenLastCheat)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The words searched in the largest platform's cheat texts.
constexpr const char* kTextSearchWords = "infinite lives";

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

const fs::path& ImportedDatabase() {
  static const fs::path db = [] {
    const fs::path dir = Root() / "db";
    if (!fs::exists(dir / "snes.zbm") && Import(dir, false) != 0) return fs::path();
    fs::create_directories(dir / "work");
    return dir;
  }();
  return db;
}

void BM_FirstTextSearchLargest(benchmark::State& state) {
  const fs::path& db = ImportedDatabase();
  if (db.empty()) return state.SkipWithError("the import failed");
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
          !zub::database::MakeCheatTextIndex(first.m, first.c, notes))
        return state.SkipWithError("the index was not built");
    }
    TextSearchStart searched(db, quiet);
    hits = searched.c.CheatTextHits.size();
  }
  state.counters["hits"] = static_cast<double>(hits);
  state.counters["module_mb"] = static_cast<double>(fs::file_size(db / "snes.zbm")) / 1e6;
}
BENCHMARK(BM_FirstTextSearchLargest)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_TextSearchEscLargest(benchmark::State& state) {
  const fs::path& db = ImportedDatabase();
  if (db.empty()) return state.SkipWithError("the import failed");
  double worst = 0;
  for (auto _ : state) {
    fs::remove(db / "work" / "snes.txi");
    EscAfter esc;
    TextSearchStart first(db, esc);
    std::vector<std::string> notes;
    esc.Arm(std::chrono::milliseconds(state.range(0)));
    if (zub::database::MakeCheatTextIndex(first.m, first.c, notes) || !esc.Given())
      return state.SkipWithError("the build ended before Esc");
    worst = std::max(worst,
                     std::chrono::duration<double, std::milli>(Clock::now() - esc.Due()).count());
    if (fs::exists(db / "work" / "snes.txi")) return state.SkipWithError("an index was left");
  }
  state.counters["esc_ms"] = worst;
}
BENCHMARK(BM_TextSearchEscLargest)
    ->Arg(100)
    ->Arg(300)
    ->Arg(500)
    ->Arg(700)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

void BM_LaterTextSearchLargest(benchmark::State& state) {
  const fs::path& db = ImportedDatabase();
  if (db.empty()) return state.SkipWithError("the import failed");
  zub::platform::Backend& quiet = zub::platform::NullBackend();
  if (TextSearchStart warm(db, quiet); warm.c.CheatTextIndexMissing) {
    std::vector<std::string> notes;
    if (!zub::database::MakeCheatTextIndex(warm.m, warm.c, notes))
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

void BM_ImportPeakMemory(benchmark::State& state) {
  Collection();
  const fs::path out = Root() / "db-memory";
  std::string command =
      fs::read_symlink("/proc/self/exe").string() + " --import-once " + out.string();
  long peakKb = -1;
  for (auto _ : state) {
    fs::remove_all(out);
    FILE* child = popen(command.c_str(), "r");
    if (!child || std::fscanf(child, "%ld", &peakKb) != 1) peakKb = -1;
    if (!child || pclose(child) != 0 || peakKb < 0) state.SkipWithError("the child failed");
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
