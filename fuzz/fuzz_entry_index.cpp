// Any bytes as an archive's entry index, or entries read from the input encoded
// as the extractor writes them and optionally damaged in one byte.
//
// Input: a choice byte (bit 0: the rest is the index file itself; bit 1: damage
// the encoded file at the offset of the next two bytes), then names separated
// by FFh (the first name is also looked up in a raw file).
//
// An index as written must open and find every entry by its name, with the
// entries of that name in archive order; any file, damaged or not, is refused
// or read without reading past its end, and what a lookup gives are records
// whose key is the one asked for.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_files.h"
#include "platform/byte_codec.h"
#include "platform/files.h"
#include "rar/entry_index_format.h"

namespace {

namespace fs = std::filesystem;
using namespace zub::platform;
namespace rar = zub::rar;
using rar::EntryIndexReader;
using rar::IndexedEntry;

const fs::path& IndexPath() {
  static const fs::path path = [] {
    fs::path dir = zub::fuzz::ScratchPath("fuzz_entry_index");
    fs::create_directories(dir);
    return dir / "x.rxi";
  }();
  return path;
}

std::vector<std::string> Names(std::string_view rest) {
  std::vector<std::string> names;
  while (!rest.empty()) {
    const size_t end = std::min(rest.find('\xFF'), rest.size());
    names.emplace_back(rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return names;
}

// Every record found has the key asked for.
void CheckFound(EntryIndexReader& reader, const std::string& name) {
  auto found = reader.Find(name);
  if (!found) return;
  for (const IndexedEntry& e : *found) {
    if (rar::EntryKey(e.name) != rar::EntryKey(name)) std::abort();
  }
}

std::optional<EntryIndexReader> OpenWritten(const std::string& bytes) {
  zub::fuzz::WriteFileOrAbort(IndexPath(), bytes);
  auto file = File::OpenHost(IndexPath(), OpenMode::ReadBinary);
  if (!file) std::abort();
  return EntryIndexReader::Open(std::move(*file));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 3, size - 3);
  if (data[0] & 1) {
    auto reader = OpenWritten(std::string(rest));
    if (!reader) return 0;
    CheckFound(*reader, Names(rest).front());
    CheckFound(*reader, "");
    if (auto again = reader->Restamped({1, 2, 3, 4, 5})) {
      auto restamped = OpenWritten(*again);
      if (!restamped || !(restamped->Made() == zub::platform::FileIdentity{1, 2, 3, 4, 5}))
        std::abort();
    }
    return 0;
  }
  std::vector<IndexedEntry> entries;
  for (std::string& name : Names(rest)) {
    const auto k = static_cast<uint32_t>(entries.size());
    entries.push_back({std::move(name), 7 + 40 * k, k, k, k, k, 0x8000, 40});
  }
  std::string bytes = rar::EncodeEntryIndex({size, 5, 6, 7, 8}, entries);
  const size_t at = zub::platform::bytes::Load16(data + 1);
  const bool damaged = (data[0] & 2) && at < bytes.size();
  if (damaged) bytes[at] ^= 0x5A;
  auto reader = OpenWritten(bytes);
  if (!reader) {
    if (!damaged) std::abort();
    return 0;
  }
  for (const IndexedEntry& wanted : entries) {
    if (damaged) {
      CheckFound(*reader, wanted.name);
      continue;
    }
    auto found = reader->Find(wanted.name);
    if (!found) std::abort();
    uint32_t previous = 0;
    bool seen = false;
    for (size_t k = 0; k < found->size(); ++k) {
      const IndexedEntry& e = (*found)[k];
      if (rar::EntryKey(e.name) != rar::EntryKey(wanted.name) || e != entries[e.index])
        std::abort();
      if (k > 0 && e.index <= previous) std::abort();
      previous = e.index;
      seen = seen || e.index == wanted.index;
    }
    if (!seen) std::abort();
  }
  return 0;
}
