// zbmpack on a module of many text cheats: the wall time of packing 1,000
// games of ten text cheats each (10,000 texts), zbmpack run as a process.
// bench_pack --make-source DIR N writes such a source (N texts) for bench/compare.
// Run: bench_pack [benchmark flags]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
constexpr int kTextsPerGame = 10;

// An index module folder "texts" under dir with `texts` text cheats.
void WriteSource(const fs::path& dir, int texts) {
  const fs::path module = dir / "texts";
  fs::create_directories(module / "games");
  std::ofstream(module / "module.txt")
      << "kind: index\nfile: texts.zbm\ndate: 1998-12-01 12:00\n"
         "compdate: 01.12.1998\nissue-en: December '98\n"
         "issue-de: Dezember '98\nshort-en: 12/98\nshort-de: 12/98\n";
  for (int game = 0; game * kTextsPerGame < texts; ++game) {
    std::ofstream out(module / "games" / ("game" + std::to_string(game) + ".game"));
    out << "name: Game number " << game << "\nlanguage: english\n";
    for (int k = 0; k < kTextsPerGame && game * kTextsPerGame + k < texts; ++k) {
      out << "\n=== Cheat " << k << "\ntype: text\ntitle: Cheat " << k << "\ndesc: Tip " << k
          << "\n---\n";
      for (int line = 0; line < 20; ++line)
        out << "Press UP UP DOWN DOWN at the title for level " << line << ".\n";
    }
  }
}

std::string ZbmpackPath() {
  return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "zbmpack").string();
}

void BM_Pack10000Texts(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("zub-bench-pack-" + std::to_string(getpid()));
  WriteSource(dir, 10000);
  const std::string command = ZbmpackPath() + " --module '" + (dir / "texts").string() + "' -o '" +
                              (dir / "out").string() + "' >/dev/null 2>&1";
  for (auto _ : state) {
    fs::remove_all(dir / "out");
    if (std::system(command.c_str()) != 0) state.SkipWithError("zbmpack failed");
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_Pack10000Texts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--make-source") {
    WriteSource(argv[2], std::atoi(argv[3]));
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
