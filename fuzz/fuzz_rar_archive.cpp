// Any bytes as a RAR archive: the block walk must stay inside the file, and the
// extractor, run on it with a fixed password, must write nothing outside its
// destination and leave no partial file behind. The first byte picks the
// extractor's command and switches; the rest is the archive.
//
// With bit 5 of the first byte set, every block header gets its right CRC before
// the run, so mutations reach the fields behind the checks.
//
// Compressed entries would need the host tool, one process per input, so the
// tool is hidden; the decrypted copy made for the tool is written directly
// instead and must read back as an archive.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_files.h"
#include "platform/byte_codec.h"
#include "platform/cp437.h"
#include "platform/crc32_table.h"
#include "platform/files.h"
#include "rar/archive_reader.h"
#include "rar/decrypted_copy.h"
#include "rar/entry_names.h"
#include "rar/extractor.h"

namespace {

namespace fs = std::filesystem;
using namespace zub::platform;
namespace rar = zub::rar;
using bytes::Load16;
using bytes::Load32;
using bytes::Store16;

constexpr const char* kPassword = "fuzz password";

struct Sandbox {
  fs::path root = zub::fuzz::ScratchPath("fuzz_rar");
  fs::path archive = root / "in.rar";
  fs::path out = root / "out";  // holds only dest and cwd
  fs::path dest = out / "dest";
  fs::path cwd = out / "cwd";         // the current directory, kept empty
  fs::path copy = root / "copy.rar";  // the decrypted copy
  fs::path driveC = root / "c";       // drive C:, kept empty
  DriveMap drives;

  Sandbox() {
    fs::remove_all(root);
    fs::create_directories(dest);
    fs::create_directories(cwd);
    fs::create_directories(driveC);
    // The sandbox is drive D:, the current one; C: is another drive inside it, so
    // a name that reaches any drive still lands in the sandbox. Other drives are
    // not ready.
    drives.Map('D', root);
    drives.Map('C', driveC);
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
  zub::fuzz::WriteFileOrAbort(path, zub::fuzz::Bytes(data, size));
}

// Sets each header's CRC along the block chain, skipping file data and the
// data of long blocks as the reader does.
void RepairHeaderCrcs(std::string& bytes) {
  size_t at = 7;
  while (at + 7 <= bytes.size()) {
    uint8_t* h = zub::platform::bytes::Data(bytes) + at;
    size_t headSize = Load16(h + 5);
    if (headSize < 7 || at + headSize > bytes.size()) return;
    Store16(h, static_cast<uint16_t>(
                   zub::platform::Crc32(std::string_view(bytes).substr(at + 2, headSize - 2))));
    uint64_t data = 0;
    bool file = h[2] == 0x74;
    if ((file || (Load16(h + 3) & 0x8000)) && headSize >= 11) data = Load32(h + 7);
    if (data > bytes.size()) return;
    at += headSize + data;
  }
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

std::vector<std::string> ExtractorArgs(uint8_t choice) {
  std::vector<std::string> args = {choice & 1 ? "x" : "e"};
  if (choice & 2) args.push_back("-o+");
  if (choice & 4) args.push_back("-kb");
  if (choice & 8) args.push_back("-u");
  args.push_back(std::string("-p") + kPassword);
  args.push_back("D:\\in.rar");
  // Bit 6: no destination, the current directory is the destination.
  if (!(choice & 64)) args.push_back("D:\\out\\dest\\");
  return args;
}

// Everything the extractor made lies under dest; nothing is half written.
void CheckSandbox(const Sandbox& box, bool intoCurrent, const std::vector<fs::path>& written) {
  for (const auto& e : fs::directory_iterator(box.root)) {
    const fs::path& p = e.path();
    if (p != box.archive && p != box.out && p != box.copy && p != box.root / "no-tools" &&
        p != box.driveC) {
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
  if (!fs::is_empty(box.cwd) || !fs::is_empty(box.root / "no-tools") || !fs::is_empty(box.driveC)) {
    std::fprintf(stderr, "written outside the destination (%s)\n",
                 intoCurrent ? "the current directory" : "given");
    std::abort();
  }
  // A later entry may replace a file written, never take it away.
  for (const fs::path& p : written) {
    if (!fs::is_regular_file(p)) {
      std::fprintf(stderr, "extracted file lost: %s\n", p.c_str());
      std::abort();
    }
  }
  for (const auto& e : fs::recursive_directory_iterator(box.dest)) {
    // An entry may itself be named so; a partial file is one nobody asked for.
    if (e.is_regular_file() &&
        e.path().filename().string().find(".zub-part") != std::string::npos &&
        std::find(written.begin(), written.end(), e.path()) == written.end()) {
      std::fprintf(stderr, "partial file left: %s\n", e.path().c_str());
      std::abort();
    }
  }
}

// The host path of a reported target. The report shows names in CP437, with
// letters CP437 lacks transliterated; such a name is found through its entry,
// whose UTF-8 name the host got. Without a destination the target is the name
// alone, in the current directory.
std::optional<fs::path> HostOfTarget(const DriveMap& drives, const std::string& target,
                                     const rar::ArchiveContents& contents) {
  for (const rar::ArchiveEntry& e : contents.entries) {
    if (e.hostName.empty() || Cp437ToUtf8(e.name) == e.hostName) continue;
    auto shown = rar::SafeRelativePath(e.name);
    auto host = rar::SafeRelativePath(e.hostName);
    if (!shown || !host) continue;
    for (bool flat : {false, true}) {
      const std::string s = flat ? rar::BaseName(*shown) : *shown;
      const std::string h = flat ? rar::BaseName(*host) : *host;
      if (!target.ends_with(s)) continue;
      const size_t cut = target.size() - s.size();
      if (cut > 0 && target[cut - 1] != '\\') continue;
      auto base = cut == 0 ? std::optional<fs::path>(fs::current_path())
                           : ToHostPath(drives, target.substr(0, cut));
      if (!base) return std::nullopt;
      std::string path = h;
      std::replace(path.begin(), path.end(), '\\', '/');
      return *base / path;
    }
  }
  return ToHostPath(drives, target);
}

// A file the extractor reports as written lies in the destination; its host path.
fs::path CheckInsideDestination(const std::string& target, const rar::ArchiveContents& contents,
                                const Sandbox& box) {
  auto host = HostOfTarget(box.drives, target, contents);
  std::string inside = box.dest.string() + "/";
  if (!host || host->lexically_normal().string().rfind(inside, 0) != 0) {
    std::fprintf(stderr, "extracted outside the destination: %s\n", target.c_str());
    std::abort();
  }
  return host->lexically_normal();
}

// The copy the host tool would get for the first encrypted compressed entry.
void CheckDecryptedCopy(File& archive, const rar::ArchiveContents& contents, const Sandbox& box) {
  for (const rar::ArchiveEntry& e : contents.entries) {
    if (!e.IsEncrypted() || !e.HasSalt() || e.IsStored() || e.IsFolder()) continue;
    int copyIndex = -1;
    if (rar::WriteDecryptedCopy(archive, contents, e, kPassword, box.copy, copyIndex)) {
      auto copy = File::OpenHost(box.copy, OpenMode::ReadBinary);
      if (!copy) std::abort();
      rar::ArchiveContents again = rar::ReadArchive(*copy);
      if (!again.isRar || copyIndex < 0 || static_cast<size_t>(copyIndex) >= again.entries.size()) {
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
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 32) RepairHeaderCrcs(bytes);
  WriteBytes(box.archive, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());

  auto archive = File::Open(box.drives, "D:\\in.rar", OpenMode::ReadBinary);
  if (!archive) std::abort();
  rar::ArchiveContents contents = rar::ReadArchive(*archive);
  CheckWalk(contents, static_cast<int64_t>(size - 1));
  CheckDecryptedCopy(*archive, contents, box);

  // ZUB_FUZZ_SHOW=1 prints the extractor's report, to see what an input does.
  static const bool show = std::getenv("ZUB_FUZZ_SHOW") != nullptr;
  const bool intoCurrent = (data[0] & 64) != 0;
  fs::current_path(intoCurrent ? box.dest : box.cwd);
  std::vector<std::string> written;
  rar::RunExtractor(box.drives, ExtractorArgs(data[0]), [&](std::string_view line) {
    if (show) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    if (line.starts_with("Extracting  ") && line.ends_with("  OK")) {
      written.emplace_back(line.substr(12, line.size() - 16));
    }
  });
  std::vector<fs::path> writtenHost;
  for (const std::string& target : written) {
    writtenHost.push_back(CheckInsideDestination(target, contents, box));
  }
  CheckSandbox(box, intoCurrent, writtenHost);
  for (const auto& e : fs::directory_iterator(box.dest)) fs::remove_all(e.path());
  return 0;
}
