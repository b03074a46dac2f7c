// Extracting a 50 MB stored entry, plain and encrypted (AES, and the RAR 2.0 and
// RAR 1.5 ciphers of the DOS archivers), beside the host's cp
// of the same bytes into the same directory, all in wall-clock time (cp works in
// a child process).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>
#include "rar/extractor.h"
#include "writer/rar_writer.h"

// Measures how fast archives are unpacked by running the extractor in this process on each one,
// with a spawned cp as the yardstick. One lazily built set of files serves all the benchmarks: a
// payload and four archives holding it, in a scratch directory that is removed at exit. Each
// benchmark fetches that set before its timed loop, so building the archives is not measured.
// Every pass writes into the same output directory, over what the pass before left there.
extern char** environ;

namespace {

namespace fs = std::filesystem;
constexpr size_t kSize = 50 * 1024 * 1024;

// A scratch directory of its own, removed at the end.
struct Scratch {
  // The process id in the name keeps two runs at the same time out of each other's directory.
  fs::path path = fs::temp_directory_path() / ("zub-bench-extract-" + std::to_string(getpid()));
  Scratch() { fs::create_directories(path); }
  ~Scratch() { fs::remove_all(path); }
  std::string write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path / name, std::ios::binary) << bytes;
    return (path / name).string();
  }
  std::string file(const std::string& name) const { return (path / name).string(); }
};

// dir is declared first, so it exists before the constructor writes into it and is destroyed last.
struct Files {
  Scratch dir;
  std::string payload, plain, encrypted, rar20, rar15, out;
  Files() {
    std::string data(kSize, '\0');
    uint32_t x = 12345;
    // A linear congruential generator modulo 2^32, the same bytes on every run. Its low bits
    // repeat after short periods, so the top byte is taken: the first state is 3554416254, which
    // gives 211.
    for (char& ch : data) ch = static_cast<char>((x = x * 1103515245 + 12345) >> 24);
    payload = dir.write("payload.bin", data);
    plain = dir.write("plain.rar",
                      zub::writer::WriteRarArchive({{.name = "payload.bin", .data = data}}));
    encrypted = dir.write(
        "encrypted.rar",
        zub::writer::WriteRarArchive({{.name = "payload.bin", .data = data}}, "Sixteen-chars-pw"));
    using zub::rar::CipherKind;
    rar20 =
        dir.write("rar20.rar", zub::writer::WriteRarArchive({{.name = "payload.bin", .data = data}},
                                                            "Sixteen-chars-pw", CipherKind::Rar20));
    rar15 =
        dir.write("rar15.rar", zub::writer::WriteRarArchive({{.name = "payload.bin", .data = data}},
                                                            "Sixteen-chars-pw", CipherKind::Rar15));
    out = dir.file("out");
    fs::create_directory(out);
  }
};

Files& TheFiles() {
  static Files files;
  return files;
}

void Extract(benchmark::State& state, const std::string& archive, const std::string& password) {
  Files& f = TheFiles();
  // From the second pass on the output file already exists; "-o+" is RAR's switch to overwrite
  // without asking.
  std::vector<std::string> args = {"e", archive, f.out, "-o+"};
  if (!password.empty()) args.push_back("-p" + password);
  for (auto _ : state) {
    int code = zub::rar::RunExtractor(zub::platform::DriveMap(), args, [](std::string_view) {});
    if (code != 0) state.SkipWithError("extraction failed");
  }
  // Counts payload bytes, not archive size, so the rates compare directly with cp's.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

void BM_ExtractStored(benchmark::State& state) { Extract(state, TheFiles().plain, {}); }
void BM_ExtractEncrypted(benchmark::State& state) {
  Extract(state, TheFiles().encrypted, "Sixteen-chars-pw");
}

void BM_ExtractRar20(benchmark::State& state) {
  Extract(state, TheFiles().rar20, "Sixteen-chars-pw");
}
void BM_ExtractRar15(benchmark::State& state) {
  Extract(state, TheFiles().rar15, "Sixteen-chars-pw");
}

void BM_HostCp(benchmark::State& state) {
  Files& f = TheFiles();
  std::string target = f.out + "/payload.bin";
  for (auto _ : state) {
    char* argv[] = {const_cast<char*>("cp"), f.payload.data(), target.data(), nullptr};
    pid_t pid;
    int status = 0;
    // posix_spawnp returns an error number instead of setting errno, and then there is no child to
    // wait for. A status of 0 means cp exited normally with code 0.
    if (posix_spawnp(&pid, "cp", nullptr, nullptr, argv, environ) != 0 ||
        waitpid(pid, &status, 0) < 0 || status != 0) {
      state.SkipWithError("cp failed");
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

BENCHMARK(BM_ExtractStored)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_ExtractEncrypted)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_ExtractRar20)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_ExtractRar15)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_HostCp)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
