// DOS path mapping of long, hostile module fields: 20,000 components of names
// that are missing, of "..", and of a name found without regard to case and
// left again. The time per path should grow with the number of components, not
// with its square. Run: bench_path_mapping [benchmark flags]
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/files.h"

namespace {

std::string Repeated(const std::string& part, int64_t times) {
  std::string path;
  for (int64_t i = 0; i < times; ++i) path += part;
  return path;
}

void MapPath(benchmark::State& state, const std::string& part) {
  const std::string path = Repeated(part, state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(zub::platform::ToHostPath(path));
  state.SetComplexityN(state.range(0));
}

void BM_MissingNames(benchmark::State& state) { MapPath(state, "a\\"); }
void BM_Parents(benchmark::State& state) { MapPath(state, "..\\"); }
void BM_CaseBlindAndBack(benchmark::State& state) { MapPath(state, "TMP\\..\\"); }

BENCHMARK(BM_MissingNames)->RangeMultiplier(4)->Range(1250, 20000)->Complexity();
BENCHMARK(BM_Parents)->RangeMultiplier(4)->Range(1250, 20000)->Complexity();
BENCHMARK(BM_CaseBlindAndBack)->RangeMultiplier(4)->Range(1250, 20000)->Complexity();

}  // namespace

int main(int argc, char** argv) {
  // Relative names start at the root, where "tmp" is found for "TMP".
  std::filesystem::current_path("/");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
