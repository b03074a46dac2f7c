// The game list of a 100,000-entry database (a synthetic index module loaded into
// its cache, as at start-up), driven by scripted keys:
// - BM_MoveByOne: Down and Up in turn, the selection moving by one row within
//   the window, so each key redraws only the two rows concerned;
// - BM_ScrollByOne: Down at the window's bottom row, so every key scrolls and
//   redraws every row;
// - BM_PageDown: Page Down through the list;
// - BM_QuickSearch: one letter typed on a fresh list ('z': the scan runs over
//   nearly every entry, the worst case of the quick search's linear scan).
// Per key it reports the CPU time, the list rows drawn (each drawn row reads
// one index record), the cells of the visible page that changed, the bytes a
// terminal would receive for that change (the terminal backend's own frame
// writer, 16 colours and true colour, and 16 colours on a terminal that scrolls
// a region) and the read system calls made.
// Arg 0: count only time, nothing per frame; Arg 1: also measure each frame.
// Run: bench_list_browser [benchmark flags]
#include <benchmark/benchmark.h>
#include "bench_support.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/key_codes.h"
#include "console/list_browser.h"
#include "database/index_loader.h"
#include "location/file_location.h"
#include "platform/files.h"
#include "platform/terminal/frame_writer.h"
#include "state/cycle.h"
#include "support/key_bytes.h"
#include "writer/synthetic_database.h"

namespace {

namespace fs = std::filesystem;
namespace key = zub::console::key;
using namespace zub;

constexpr int kEntries = 100000;
constexpr int kRows = 33;
constexpr int kBoxTop = 2;
constexpr int kListRows = kRows - 3 - 2;

using bench::ReadSyscalls;

// Feeds the script's keys one per poll and, when measuring, looks at every
// frame the program presents: which list rows were drawn since the last frame
// (a mark left in each row's first inner cell is gone when the row was drawn),
// how many cells changed and what a terminal would have been sent.
class ScriptBackend : public platform::Backend {
 public:
  std::vector<std::string> script;
  size_t next = 0;
  bool measure = false;
  int frames = 0;
  long rowsDrawn = 0, cellsChanged = 0, bytes16 = 0, bytesTrue = 0, bytesScroll = 0;

  bool Poll(std::deque<std::string>& keys, std::deque<platform::MouseEvent>&, int) override {
    if (next < script.size()) keys.push_back(script[next++]);
    return true;
  }
  void Present(const platform::VirtualScreen& screen) override {
    if (!measure) return;
    auto& s = const_cast<platform::VirtualScreen&>(screen);
    const bool counted = frames++ > 0;  // the first frame is the initial drawing
    for (int r = 0; r < kListRows; ++r) {
      auto& cell = s.At(0, kBoxTop + 1 + r, 2);
      if (cell.attr == kMark) {
        cell.attr = marked_[static_cast<size_t>(r)];  // not drawn: put it back
      } else if (counted) {
        ++rowsDrawn;
      }
    }
    platform::Frame frame = platform::BuildFrame(s);
    if (counted) {
      for (size_t i = 0; i < frame.cells.size(); ++i)
        cellsChanged += !(frame.cells[i] == shown_.cells[i]);
      bytes16 += static_cast<long>(
          platform::DrawFrameChanges(shown_, frame, platform::ColorDepth::Sixteen).size());
      bytesTrue += static_cast<long>(
          platform::DrawFrameChanges(shown_, frame, platform::ColorDepth::TrueColor).size());
      bytesScroll += static_cast<long>(
          platform::DrawFrameChanges(shown_, frame, platform::ColorDepth::Sixteen, {}, true)
              .size());
    }
    shown_ = std::move(frame);
    for (int r = 0; r < kListRows; ++r) {
      auto& cell = s.At(0, kBoxTop + 1 + r, 2);
      marked_[static_cast<size_t>(r)] = cell.attr;
      cell.attr = kMark;
    }
  }

 private:
  static constexpr uint8_t kMark = 0xFF;
  platform::Frame shown_;
  std::array<uint8_t, kListRows> marked_{};
};

// The synthetic database of `entries` entries, made once per run.
const std::string& DatabaseDir(int entries = kEntries) {
  static std::map<int, std::string> made;
  auto& dir = made[entries];
  if (dir.empty()) {
    fs::path d = fs::temp_directory_path() / ("zub_bench_list_browser_" + std::to_string(entries));
    fs::remove_all(d);
    fs::create_directories(d / "work");
    writer::SyntheticDatabaseOptions options;
    options.entries = entries;
    writer::WriteSyntheticDatabase(d.string(), options);
    dir = d.string();
  }
  return dir;
}

void OpenIndex(platform::Machine& m, state::Cycle& c, int entries = kEntries) {
  const std::string& dir = DatabaseDir(entries);
  c.SearchPaths[1] = platform::ToDosPath(zub::platform::DriveMap(), dir) + "\\";
  c.WorkDir = platform::ToDosPath(zub::platform::DriveMap(), dir + "/work") + "\\";
  c.Language = std::string(1, 'B');  // (a plain "B" trips a false -Wrestrict of g++ 12 here)
  c.ScreenHeight = kRows;
  database::LoadIndex(m, c, location::LocateFile(m, c, "index.zbm"));
}

console::ListBrowserArgs GameList(const state::Cycle& c, int selected, int top) {
  return {.noToolbar = false,
          .statusColors = true,
          .quickSearch = true,
          .wait = -1,
          .fromIndex = true,
          .first = 0,
          .last = c.LastEntry,
          .selected = selected,
          .topEntry = top,
          .boxLeft = 1,
          .boxTop = kBoxTop,
          .boxWidth = 42,
          .boxHeight = kRows - 3,
          .normalFg = c.ColorTable[state::color::kList].fg,
          .normalBg = c.ColorTable[state::color::kList].bg,
          .selectFg = c.ColorTable[state::color::kListSelected].fg,
          .selectBg = c.ColorTable[state::color::kListSelected].bg,
          .leftClickKey = key::kEnter,
          .rightClickKey = key::kF5};
}

// Runs the game list over `keys` (then Esc) once per iteration and reports the
// figures per key.
void RunKeys(benchmark::State& state, const std::vector<std::string>& keys, int selected, int top) {
  ScriptBackend backend;
  platform::Machine m(backend);
  console::SetTextMode(m, kRows);
  state::Cycle c;
  OpenIndex(m, c);
  if (c.LastEntry + 1 < kEntries) {
    state.SkipWithError(
        ("the index holds " + std::to_string(c.LastEntry + 1) + " entries").c_str());
    return;
  }
  backend.measure = state.range(0) == 1;
  long syscalls = 0;
  for (auto _ : state) {
    backend.script = keys;
    backend.script.push_back(test::KeyBytes(key::kEsc));
    backend.next = 0;
    backend.frames = 0;  // each run starts with a full drawing, not counted
    auto args = GameList(c, selected, top);
    const long before = ReadSyscalls();
    console::ListBrowser(m, c, args);
    syscalls += ReadSyscalls() - before;
  }
  const double perKey = 1.0 / (static_cast<double>(state.iterations()) * keys.size());
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * keys.size()));
  state.counters["read_syscalls_per_key"] = static_cast<double>(syscalls) * perKey;
  if (backend.measure) {
    state.counters["rows_drawn_per_key"] = static_cast<double>(backend.rowsDrawn) * perKey;
    state.counters["cells_changed_per_key"] = static_cast<double>(backend.cellsChanged) * perKey;
    state.counters["bytes16_per_key"] = static_cast<double>(backend.bytes16) * perKey;
    state.counters["bytes24_per_key"] = static_cast<double>(backend.bytesTrue) * perKey;
    state.counters["bytes16_scroll_per_key"] = static_cast<double>(backend.bytesScroll) * perKey;
  }
}

void BM_MoveByOne(benchmark::State& state) {
  std::vector<std::string> keys;
  for (int i = 0; i < 1000; ++i) keys.push_back(test::KeyBytes(i % 2 == 0 ? key::kDown : key::kUp));
  RunKeys(state, keys, 50000, 49990);
}
BENCHMARK(BM_MoveByOne)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ScrollByOne(benchmark::State& state) {
  std::vector<std::string> keys(1000, test::KeyBytes(key::kDown));
  RunKeys(state, keys, 50000 + kListRows - 1, 50000);
}
BENCHMARK(BM_ScrollByOne)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PageDown(benchmark::State& state) {
  std::vector<std::string> keys(1000, test::KeyBytes(key::kPgDn));
  RunKeys(state, keys, 0, 0);
}
BENCHMARK(BM_PageDown)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_QuickSearch(benchmark::State& state) { RunKeys(state, {"z"}, 0, 0); }
BENCHMARK(BM_QuickSearch)->Arg(0)->Unit(benchmark::kMillisecond);

// One letter typed on the game list of 1,000,000 entries, the search alone:
// Arg 1 bisects the sorted cache, Arg 0 is the scan (the anchor). The letters
// run from 'a' to 'z' in turn; each result is checked against the scan's.
void BM_QuickSearchOneLetter_1M(benchmark::State& state) {
  platform::Machine m;
  console::SetTextMode(m, kRows);
  state::Cycle c;
  OpenIndex(m, c, 1'000'000);
  const auto args = GameList(c, 0, 0);
  std::array<int, 26> expected{};
  for (int k = 0; k < 26; ++k)
    expected[k] = console::QuickSearchEntry(c, args, 0, "", char('a' + k), false);
  int k = 0;
  for (auto _ : state) {
    const int e = console::QuickSearchEntry(c, args, 0, "", char('a' + k), state.range(0) == 1);
    if (e != expected[k]) state.SkipWithError("a different entry than the scan's");
    k = (k + 1) % 26;
  }
  state.counters["entries"] = c.LastEntry + 1;
}
BENCHMARK(BM_QuickSearchOneLetter_1M)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
