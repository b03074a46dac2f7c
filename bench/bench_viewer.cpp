// The text viewer on files of about 5 MB:
// - "long": 16,000 lines of 320 characters (5.2 MB), all of it indexed;
// - "short": 5 MB of 62-character lines, of which the index keeps the first
//   16,000 display lines.
// BM_Index builds the line index alone (second Arg 1: wrapped, 2: with a
// search text that no line holds, so every line is searched to its end); its
// bytes per second count the bytes indexed. BM_Open opens the viewer and leaves it
// with Esc: index, one screen drawn, screen restored. BM_PageDown draws one
// page after another, as Page Down does. BM_PageThrough runs the viewer with
// Page Down from the first line to the last. Each reports the read system
// calls per run and bytes or pages per second.
// Run: bench_viewer [benchmark flags]
#include <benchmark/benchmark.h>
#include <unistd.h>
#include "bench_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "console/console.h"
#include "modules/text_viewer.h"
#include "modules/text_viewer_index.h"
#include "modules/text_viewer_screen.h"
#include "platform/files.h"
#include "state/cycle.h"
#include "support/key_bytes.h"

namespace {

namespace fs = std::filesystem;
using namespace zub;

constexpr int kRows = 33;
constexpr int kPageLines = kRows - 3;

using bench::ReadSyscalls;

// Words with blanks, so that wrapping has places to cut, and the word "cheat"
// in every line for the highlighted pages.
std::string TextLine(int number, size_t width) {
  std::string line = "Line " + std::to_string(number) + ": press UP UP DOWN DOWN for a cheat;";
  while (line.size() < width) line += " more words of text";
  line.resize(width);
  return line;
}

struct Files {
  fs::path dir;
  std::string longLines, shortLines;

  Files() {
    dir = fs::temp_directory_path() / ("zub-bench-viewer-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    longLines = Write("long.txt", 16000, 320);
    shortLines = Write("short.txt", 5'000'000 / 64, 62);
  }
  ~Files() { fs::remove_all(dir); }

  std::string Write(const std::string& name, int lines, size_t width) {
    const fs::path p = dir / name;
    std::ofstream out(p, std::ios::binary);
    for (int i = 1; i <= lines; ++i) out << TextLine(i, width) << "\r\n";
    return platform::ToDosPath(zub::platform::DriveMap(), p);
  }
  const std::string& Of(int which) const { return which == 0 ? longLines : shortLines; }
};

Files& TestFiles() {
  static Files files;
  return files;
}

void BM_Index(benchmark::State& state) {
  const std::string& path = TestFiles().Of(static_cast<int>(state.range(0)));
  const bool wrap = state.range(1) == 1;
  const std::string search = state.range(1) == 2 ? "no such text" : "";
  auto file = platform::File::Open(zub::platform::DriveMap(), path, platform::OpenMode::ReadBinary);
  size_t lines = 0;
  int64_t indexed = 0;
  const long reads = ReadSyscalls();
  for (auto _ : state) {
    auto index = modules::BuildLineIndex(*file, 1, wrap, search, {});
    lines = index.lines.size();
    indexed = index.lines.back().start + index.lines.back().length + 1;
    benchmark::DoNotOptimize(index);
  }
  const auto runs = static_cast<double>(state.iterations());
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["reads/run"] = static_cast<double>(ReadSyscalls() - reads) / runs;
  state.SetBytesProcessed(state.iterations() * indexed);
}
BENCHMARK(BM_Index)->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

// The anchor: `wc -l` over the same file, wall time of the whole command.
void BM_Anchor_wc_l(benchmark::State& state) {
  const std::string host = platform::ToHostPath(zub::platform::DriveMap(),
                                                TestFiles().Of(static_cast<int>(state.range(0))))
                               ->string();
  const std::string command = "wc -l '" + host + "' >/dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("wc failed");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(host)));
}
BENCHMARK(BM_Anchor_wc_l)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void RunViewer(platform::Machine& m, state::Cycle& c, const std::string& path, int pageDowns) {
  m.keys.clear();
  for (int i = 0; i < pageDowns; ++i) m.keys.push_back(test::KeyBytes(console::key::kPgDn));
  m.keys.push_back(test::KeyBytes(console::key::kEsc));
  modules::ViewText(m, c, path, 1, "");
}

void BM_Open(benchmark::State& state) {
  const std::string& path = TestFiles().Of(static_cast<int>(state.range(0)));
  platform::Machine m;
  console::SetTextMode(m, 50);
  state::Cycle c;
  c.ScreenHeight = kRows;
  const long reads = ReadSyscalls();
  for (auto _ : state) RunViewer(m, c, path, 0);
  state.counters["reads/run"] =
      static_cast<double>(ReadSyscalls() - reads) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Open)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PageDown(benchmark::State& state) {
  const std::string& path = TestFiles().Of(static_cast<int>(state.range(0)));
  platform::Machine m;
  console::SetTextMode(m, 50);
  state::Cycle c;
  auto file = platform::File::Open(zub::platform::DriveMap(), path, platform::OpenMode::ReadBinary);
  modules::ViewerState s;
  s.rows = kRows;
  s.wrap = state.range(1) == 1;
  s.search = "cheat";
  s.index = modules::BuildLineIndex(*file, 1, s.wrap, s.search, {});
  s.n = static_cast<int>(s.index.lines.size());
  const long reads = ReadSyscalls();
  for (auto _ : state) {
    modules::DrawViewer(m, c, &*file, s);
    s.top = s.top + kPageLines > s.n ? 1 : s.top + kPageLines;
  }
  state.counters["reads/page"] =
      static_cast<double>(ReadSyscalls() - reads) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PageDown)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);

void BM_PageThrough(benchmark::State& state) {
  const std::string& path = TestFiles().Of(static_cast<int>(state.range(0)));
  platform::Machine m;
  console::SetTextMode(m, 50);
  state::Cycle c;
  c.ScreenHeight = kRows;
  const int pages = 16000 / kPageLines + 1;
  for (auto _ : state) RunViewer(m, c, path, pages);
  state.counters["pages"] = pages;
  state.SetItemsProcessed(state.iterations() * pages);
}
BENCHMARK(BM_PageThrough)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
