// DOS path mapping of long, hostile module fields: 20,000 components of names
// that are missing, of "..", and of a name found without regard to case and
// left again. The time per path should grow with the number of components, not
// with its square. Then what a start does: names given in capitals looked up
// in a folder of many modules stored in lower case.
// Run: bench_path_mapping [benchmark flags]
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files.h"

namespace {

std::string Repeated(const std::string& part, int64_t times) {
  std::string path;
  for (int64_t i = 0; i < times; ++i) path += part;
  return path;
}

void MapPath(benchmark::State& state, const std::string& part) {
  const std::string path = Repeated(part, state.range(0));
  const zub::platform::DriveMap drives;
  for (auto _ : state) benchmark::DoNotOptimize(zub::platform::ToHostPath(drives, path));
  state.SetComplexityN(state.range(0));
}

void BM_MissingNames(benchmark::State& state) { MapPath(state, "a\\"); }
void BM_Parents(benchmark::State& state) { MapPath(state, "..\\"); }
void BM_CaseBlindAndBack(benchmark::State& state) { MapPath(state, "TMP\\..\\"); }

BENCHMARK(BM_MissingNames)->RangeMultiplier(4)->Range(1250, 20000)->Complexity();
BENCHMARK(BM_Parents)->RangeMultiplier(4)->Range(1250, 20000)->Complexity();
BENCHMARK(BM_CaseBlindAndBack)->RangeMultiplier(4)->Range(1250, 20000)->Complexity();

// A folder of `files` modules named "game0000.zbm" and on, made once per size and
// dated an hour back, as a folder of modules installed earlier is.
std::string ModuleFolder(int64_t files) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("zub_bench_case_" + std::to_string(getpid()) + "_" + std::to_string(files));
  if (!std::filesystem::exists(folder)) {
    std::filesystem::create_directories(folder);
    for (int64_t i = 0; i < files; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "game%04d.zbm", static_cast<int>(i));
      std::ofstream(folder / name) << "x";
    }
    const timespec earlier{std::time(nullptr) - 3600, 0};
    const timespec times[2] = {earlier, earlier};
    utimensat(AT_FDCWD, folder.c_str(), times, 0);
  }
  return folder.string();
}

// Every module of the folder looked up once by its capitalised name.
void BM_CapitalNamesInAFolderOfModules(benchmark::State& state) {
  const int64_t files = state.range(0);
  const std::string folder = ModuleFolder(files);
  std::vector<std::string> names;
  for (int64_t i = 0; i < files; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "\\GAME%04d.ZBM", static_cast<int>(i));
    names.push_back(folder + name);
  }
  // One map for the run, as the program holds it.
  const zub::platform::DriveMap drives;
  for (auto _ : state) {
    for (const std::string& name : names)
      benchmark::DoNotOptimize(zub::platform::ToHostPath(drives, name));
  }
  state.SetItemsProcessed(state.iterations() * files);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_CapitalNamesInAFolderOfModules)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Relative names start at the root, where "tmp" is found for "TMP".
  std::filesystem::current_path("/");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
