// CRC-32 throughput, for information: ours (zlib's crc32_z behind the register
// convention) in memory and FileCrc32 over a 100 MB file, and beside them zlib
// called directly over the same buffer and over the same file read in 1 MiB
// blocks. Each anchor's result is checked against ours.
// Run: bench_crc32 [benchmark flags]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <zlib.h>

#include "modules/crc32.h"
#include "platform/crc32_table.h"

namespace {

constexpr size_t kBytes = 100u * 1000 * 1000;

std::vector<uint8_t> RandomBytes(size_t n) {
  std::mt19937_64 gen(42);
  std::vector<uint8_t> bytes(n);
  for (size_t i = 0; i + 8 <= n; i += 8) {
    uint64_t v = gen();
    for (int k = 0; k < 8; ++k) bytes[i + k] = static_cast<uint8_t>(v >> (8 * k));
  }
  return bytes;
}

const std::vector<uint8_t>& Buffer() {
  static const std::vector<uint8_t> bytes = RandomBytes(kBytes);
  return bytes;
}

// The 100 MB file, made once per run in the temporary directory.
const std::string& BigFile() {
  static const std::string path = [] {
    auto p = std::filesystem::temp_directory_path() / "zub_bench_crc32.bin";
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(Buffer().data()), static_cast<std::streamsize>(kBytes));
    return p.string();
  }();
  return path;
}

uint32_t OurCrc() { return zub::platform::Crc32Update(~0u, Buffer().data(), kBytes) ^ ~0u; }

template <typename Update>
void Memory(benchmark::State& state, Update update) {
  const auto& bytes = Buffer();
  for (auto _ : state) benchmark::DoNotOptimize(update(bytes.data(), bytes.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_Crc32_100MB(benchmark::State& state) {
  Memory(state, [](const uint8_t* p, size_t n) { return zub::platform::Crc32Update(~0u, p, n); });
}
BENCHMARK(BM_Crc32_100MB)->Unit(benchmark::kMillisecond);

void BM_FileCrc32_100MB(benchmark::State& state) {
  BigFile();
  zub::platform::Machine m;
  for (auto _ : state) {
    if (zub::modules::FileCrc32(m, BigFile(), 1, -1, 0xFFFFFFFF, 0) != OurCrc()) {
      state.SkipWithError("wrong CRC");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_FileCrc32_100MB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Anchor_zlib_100MB(benchmark::State& state) {
  if (crc32(0, Buffer().data(), kBytes) != OurCrc()) state.SkipWithError("zlib differs");
  Memory(state, [](const uint8_t* p, size_t n) { return crc32_z(0, p, n); });
}
BENCHMARK(BM_Anchor_zlib_100MB)->Unit(benchmark::kMillisecond);

// What a careful program does with zlib: 1 MiB reads, one CRC update each.
void BM_Anchor_zlib_file_100MB(benchmark::State& state) {
  BigFile();
  std::vector<uint8_t> block(1 << 20);
  for (auto _ : state) {
    FILE* f = std::fopen(BigFile().c_str(), "rb");
    uLong crc = 0;
    for (size_t n; (n = std::fread(block.data(), 1, block.size(), f)) > 0;)
      crc = crc32_z(crc, block.data(), n);
    std::fclose(f);
    if (crc != OurCrc()) {
      state.SkipWithError("zlib differs");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_Anchor_zlib_file_100MB)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
