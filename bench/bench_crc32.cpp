// CRC-32 throughput: the byte-at-a-time loop, slicing by 8, FileCrc32 over a
// 100 MB file, and, on the same file in the same run, two other CRC-32 tools
// (Debian's `crc32` from libarchive-zip-perl and zlib's crc32 through python3).
// Each tool's result is checked against ours. Run: bench_crc32 [benchmark flags]
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "modules/crc32.h"
#include "platform/crc32_table.h"

namespace {

constexpr size_t kFileBytes = 100u * 1000 * 1000;
constexpr size_t kBufferBytes = 16u * 1024 * 1024;

std::vector<uint8_t> RandomBytes(size_t n) {
  std::mt19937_64 gen(42);
  std::vector<uint8_t> bytes(n);
  for (size_t i = 0; i + 8 <= n; i += 8) {
    uint64_t v = gen();
    for (int k = 0; k < 8; ++k) bytes[i + k] = static_cast<uint8_t>(v >> (8 * k));
  }
  return bytes;
}

// The 100 MB file, made once per run in the temporary directory.
const std::string& BigFile() {
  static const std::string path = [] {
    auto p = std::filesystem::temp_directory_path() / "zub_bench_crc32.bin";
    std::ofstream out(p, std::ios::binary);
    auto bytes = RandomBytes(kFileBytes);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return p.string();
  }();
  return path;
}

uint32_t OurFileCrc() {
  zub::platform::Machine m;
  return zub::modules::FileCrc32(m, BigFile(), 1, -1, 0xFFFFFFFF, 0);
}

void BM_Crc32Bytewise(benchmark::State& state) {
  auto bytes = RandomBytes(kBufferBytes);
  for (auto _ : state) {
    benchmark::DoNotOptimize(zub::platform::Crc32UpdateBytewise(~0u, bytes.data(), bytes.size()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Crc32Bytewise)->Unit(benchmark::kMillisecond);

void BM_Crc32Sliced(benchmark::State& state) {
  auto bytes = RandomBytes(kBufferBytes);
  for (auto _ : state) {
    benchmark::DoNotOptimize(zub::platform::Crc32Update(~0u, bytes.data(), bytes.size()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Crc32Sliced)->Unit(benchmark::kMillisecond);

void BM_FileCrc32_100MB(benchmark::State& state) {
  BigFile();
  for (auto _ : state) benchmark::DoNotOptimize(OurFileCrc());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
}
BENCHMARK(BM_FileCrc32_100MB)->Unit(benchmark::kMillisecond)->UseRealTime();

// Runs a tool on the big file, times it as wall-clock time and checks that the
// eight hexadecimal digits it prints are ours.
void RunTool(benchmark::State& state, const std::string& command) {
  char expected[16];
  std::snprintf(expected, sizeof expected, "%08x", OurFileCrc());
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    FILE* p = popen((command + " '" + BigFile() + "' 2>/dev/null").c_str(), "r");
    char out[256] = {};
    size_t n = p ? std::fread(out, 1, sizeof out - 1, p) : 0;
    int status = p ? pclose(p) : -1;
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (status != 0 || std::string(out, n).find(expected) == std::string::npos) {
      state.SkipWithError(("not available or a different result: " + std::string(out, n)).c_str());
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
}

void BM_Tool_crc32_perl(benchmark::State& state) { RunTool(state, "crc32"); }
BENCHMARK(BM_Tool_crc32_perl)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_Tool_python3_zlib(benchmark::State& state) {
  RunTool(state,
          "python3 -c 'import sys, zlib\n"
          "c = 0\n"
          "with open(sys.argv[1], \"rb\") as f:\n"
          "    for b in iter(lambda: f.read(1 << 20), b\"\"): c = zlib.crc32(b, c)\n"
          "print(\"%08x\" % c)'");
}
BENCHMARK(BM_Tool_python3_zlib)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
