// Any bytes as a RAR archive: the block walk must stay inside the file, and the
// extractor, run on it with a fixed password, must write nothing outside its
// destination and leave no partial file behind. The first byte picks the
// extractor's command and switches; the rest is the archive.
//
// Compressed entries would need the host tool, one process per input, so the
// tool is hidden; the decrypted copy made for the tool is written directly
// instead and must read back as an archive.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/rar/archive_reader.h"
#include "platform/rar/decrypted_copy.h"
#include "platform/rar/extractor.h"

namespace {

namespace fs = std::filesystem;
using namespace zub::platform;

constexpr const char* kPassword = "fuzz password";

struct Sandbox {
  fs::path root = fs::temp_directory_path() / ("fuzz_rar_" + std::to_string(getpid()));
  fs::path archive = root / "in.rar";
  fs::path out = root / "out";  // holds only dest and cwd
  fs::path dest = out / "dest";
  fs::path cwd = out / "cwd";   // the current directory, kept empty
  fs::path copy = root / "copy.rar";

  Sandbox() {
    fs::remove_all(root);
    fs::create_directories(dest);
    fs::create_directories(cwd);
    fs::current_path(cwd);
    // No host tool: compressed entries fail at once.
    fs::create_directories(root / "no-tools");
    setenv("ZUB98_RAR_TOOLS", (root / "no-tools").c_str(), 1);
  }
};

Sandbox& Box() {
  static Sandbox box;
  return box;
}

void WriteBytes(const fs::path& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size != 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
}

void CheckWalk(const rar::ArchiveContents& contents, int64_t size) {
  int64_t previous = 0;
  for (size_t i = 0; i < contents.entries.size(); ++i) {
    const rar::ArchiveEntry& e = contents.entries[i];
    if (e.index != static_cast<int>(i)) std::abort();
    if (e.headerOffset <= previous || e.headerSize < 7) std::abort();
    if (e.headerOffset + e.headerSize > size || e.dataOffset != e.headerOffset + e.headerSize) {
      std::abort();
    }
    if (e.name.find('\0') != std::string::npos) std::abort();
    previous = e.headerOffset;
  }
  if (contents.reachedEnd != contents.stoppedAt.empty() && contents.isRar) std::abort();
}

std::vector<std::string> ExtractorArgs(uint8_t choice, const Sandbox& box) {
  std::vector<std::string> args = {choice & 1 ? "x" : "e"};
  if (choice & 2) args.push_back("-o+");
  if (choice & 4) args.push_back("-kb");
  if (choice & 8) args.push_back("-u");
  args.push_back(std::string("-p") + kPassword);
  args.push_back(box.archive.string());
  args.push_back(box.dest.string() + "/");
  return args;
}

// Everything the extractor made lies under dest; nothing is half written.
void CheckSandbox(const Sandbox& box) {
  for (const auto& e : fs::directory_iterator(box.root)) {
    const fs::path& p = e.path();
    if (p != box.archive && p != box.out && p != box.copy && p != box.root / "no-tools") {
      std::fprintf(stderr, "written outside the destination: %s\n", p.c_str());
      std::abort();
    }
  }
  for (const auto& e : fs::directory_iterator(box.out)) {
    if (e.path() != box.dest && e.path() != box.cwd) {
      std::fprintf(stderr, "written beside the destination: %s\n", e.path().c_str());
      std::abort();
    }
  }
  if (!fs::is_empty(box.cwd) || !fs::is_empty(box.root / "no-tools")) {
    std::fprintf(stderr, "written into the current directory\n");
    std::abort();
  }
  for (const auto& e : fs::recursive_directory_iterator(box.dest)) {
    if (e.path().extension() == ".zub-part") {
      std::fprintf(stderr, "partial file left: %s\n", e.path().c_str());
      std::abort();
    }
  }
}

// The copy the host tool would get for the first encrypted compressed entry.
void CheckDecryptedCopy(File& archive, const rar::ArchiveContents& contents, const Sandbox& box) {
  for (const rar::ArchiveEntry& e : contents.entries) {
    if (!e.IsEncrypted() || !e.HasSalt() || e.IsStored() || e.IsFolder()) continue;
    int copyIndex = -1;
    if (rar::WriteDecryptedCopy(archive, contents, e, kPassword, box.copy, copyIndex)) {
      auto copy = File::Open(box.copy.string(), OpenMode::ReadBinary);
      if (!copy) std::abort();
      rar::ArchiveContents again = rar::ReadArchive(*copy);
      if (!again.isRar || copyIndex < 0 ||
          static_cast<size_t>(copyIndex) >= again.entries.size()) {
        std::fprintf(stderr, "decrypted copy lost the entry\n");
        std::abort();
      }
    }
    fs::remove(box.copy);
    return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Sandbox& box = Box();
  WriteBytes(box.archive, data + 1, size - 1);

  auto archive = File::Open(box.archive.string(), OpenMode::ReadBinary);
  if (!archive) std::abort();
  rar::ArchiveContents contents = rar::ReadArchive(*archive);
  CheckWalk(contents, static_cast<int64_t>(size - 1));
  CheckDecryptedCopy(*archive, contents, box);

  rar::RunExtractor(ExtractorArgs(data[0], box), [](std::string_view) {});
  CheckSandbox(box);
  for (const auto& e : fs::directory_iterator(box.dest)) fs::remove_all(e.path());
  return 0;
}
