#include "database/text_index/packed_texts.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <numeric>

#include "platform/crc32_table.h"
#include "rar/entry_cipher.h"

namespace zub::database::text_index {
namespace {

namespace rar = zub::rar;

// The number a name stands for when the extractor's mask of that number, in
// decimal, matches it: digits alone, without leading zeros.
std::optional<int32_t> NumberNamed(const std::string& name) {
  if (name.empty() || (name[0] == '0' && name.size() > 1)) return std::nullopt;
  int32_t number = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
  if (error != std::errc() || end != name.data() + name.size() || number < 0) return std::nullopt;
  return number;
}

}  // namespace

PackedTexts::PackedTexts(platform::File& file, const std::atomic<bool>& stop) {
  std::vector<std::pair<int32_t, uint32_t>> named;  // number, place in entries_
  rar::WalkArchive(file, [&](rar::ArchiveEntry&& e) {
    // Folders and links give no file to read.
    if (e.IsFolder() || e.IsLink()) return !stop;
    if (const auto number = NumberNamed(e.name)) {
      named.emplace_back(*number, static_cast<uint32_t>(entries_.size()));
      entries_.push_back({e.dataOffset, e.packedSize, e.unpackedSize, e.fileCrc, e.flags, e.version,
                          e.method, e.salt});
    }
    return !stop;
  });
  if (stop) return;  // the build is given up
  // Mostly numbered in archive order already.
  const auto byNumber = [](const auto& a, const auto& b) { return a.first < b.first; };
  if (!std::is_sorted(named.begin(), named.end(), byNumber))
    std::stable_sort(named.begin(), named.end(), byNumber);
  // The extractor writes every entry of the name in turn: the last one stays.
  for (size_t k = 0; k < named.size(); ++k) {
    if (k + 1 < named.size() && named[k + 1].first == named[k].first) continue;
    numbers_.push_back(named[k].first);
    places_.push_back(named[k].second);
  }
}

std::optional<rar::ArchiveEntry> PackedTexts::Find(int32_t number) const {
  const auto at = std::lower_bound(numbers_.begin(), numbers_.end(), number);
  if (at == numbers_.end() || *at != number) return std::nullopt;
  const Kept& k = entries_[places_[static_cast<size_t>(at - numbers_.begin())]];
  rar::ArchiveEntry e;
  e.dataOffset = k.dataOffset;
  e.packedSize = k.packedSize;
  e.unpackedSize = k.unpackedSize;
  e.fileCrc = k.fileCrc;
  e.flags = k.flags;
  e.version = k.version;
  e.method = k.method;
  e.salt = k.salt;
  return e;
}

StoredRead ReadStoredEntry(const platform::File& file, int64_t fileSize,
                           const rar::ArchiveEntry& entry, const std::string& password,
                           std::string& text) {
  text.clear();
  const rar::CipherKind kind = rar::CipherOf(entry);
  if (!entry.IsStored() || entry.IsSplit() || kind == rar::CipherKind::Rar13)
    return StoredRead::NotStored;
  const uint64_t size = entry.packedSize;
  // Sizes come from the module: nothing is asked for beyond the file's end.
  if (size < entry.unpackedSize || size % rar::CipherBlockSize(kind) != 0 || entry.dataOffset < 0 ||
      entry.dataOffset > fileSize || size > static_cast<uint64_t>(fileSize - entry.dataOffset))
    return StoredRead::Failed;
  text.resize(static_cast<size_t>(size));
  if (file.PositionedRead(entry.dataOffset, text.data(), text.size()) != text.size())
    return StoredRead::Failed;
  if (kind != rar::CipherKind::None) {
    const std::unique_ptr<rar::EntryCipher> cipher =
        rar::MakeEntryCipher(kind, password, entry.salt, rar::CipherDirection::Decrypt);
    if (!cipher) return StoredRead::NotStored;
    cipher->Process(reinterpret_cast<uint8_t*>(text.data()), text.size());
  }
  text.resize(static_cast<size_t>(entry.unpackedSize));
  return platform::Crc32(text) == entry.fileCrc ? StoredRead::Read : StoredRead::Failed;
}

}  // namespace zub::database::text_index
