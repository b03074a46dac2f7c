#include "rar/entry_index_format.h"

#include <algorithm>
#include <numeric>

#include "platform/ascii_text.h"
#include "platform/byte_codec.h"
#include "platform/crc32_table.h"

namespace zub::rar {
namespace {

constexpr std::string_view kMagic = "ZUBRXIDX";
constexpr uint32_t kVersion = 1;
constexpr size_t kHeaderSize = 64;
constexpr size_t kEntriesPerBlock = 256;
constexpr size_t kCrcField = 44;

// The header's CRC covers the header but the CRC itself, and the block table.
uint32_t HeaderCrc(std::string_view headerAndTable) {
  uint32_t crc =
      platform::Crc32Update(0xFFFFFFFFu, platform::bytes::Data(headerAndTable), kCrcField);
  crc = platform::Crc32Update(crc, platform::bytes::Data(headerAndTable) + kCrcField + 4,
                              headerAndTable.size() - kCrcField - 4);
  return crc ^ 0xFFFFFFFFu;
}

void PutStamp(std::string& header, const ArchiveStamp& stamp) {
  std::string fields;
  platform::bytes::Append64(fields, stamp.size);
  platform::bytes::Append64(fields, static_cast<uint64_t>(stamp.modifiedNs));
  platform::bytes::Append32(fields, stamp.crc);
  header.replace(24, fields.size(), fields);
}

void PutRecord(std::string& out, const IndexedEntry& e) {
  platform::bytes::Append64(out, static_cast<uint64_t>(e.headerOffset));
  platform::bytes::Append64(out, e.packedSize);
  platform::bytes::Append64(out, e.unpackedSize);
  platform::bytes::Append32(out, e.fileCrc);
  platform::bytes::Append32(out, e.index);
  platform::bytes::Append16(out, e.flags);
  platform::bytes::Append16(out, e.headerSize);
  // A header's name field holds at most 65,535 bytes, so the name always fits.
  platform::bytes::Append16(out, e.name.size());
  out += e.name;
}

}  // namespace

std::string EntryKey(std::string_view name) {
  std::string key(name);
  for (char& ch : key) ch = ch == '/' ? '\\' : platform::FoldAZ(ch);
  return key;
}

std::string EncodeEntryIndex(const ArchiveStamp& stamp, std::vector<IndexedEntry> entries) {
  std::vector<std::string> keys;
  keys.reserve(entries.size());
  for (const IndexedEntry& e : entries) keys.push_back(EntryKey(e.name));
  std::vector<uint32_t> order(entries.size());
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    const int c = keys[a].compare(keys[b]);
    return c != 0 ? c < 0 : entries[a].index < entries[b].index;
  });
  std::string records, table;
  for (size_t first = 0; first < order.size(); first += kEntriesPerBlock) {
    const size_t end = std::min(order.size(), first + kEntriesPerBlock);
    const size_t start = records.size();
    for (size_t k = first; k < end; ++k) PutRecord(records, entries[order[k]]);
    const std::string_view block = std::string_view(records).substr(start);
    const std::string& firstKey = keys[order[first]];
    platform::bytes::Append64(table, start);
    platform::bytes::Append32(table, block.size());
    platform::bytes::Append32(table, platform::Crc32(block));
    platform::bytes::Append16(table, end - first);
    platform::bytes::Append16(table, firstKey.size());
    table += firstKey;
  }
  std::string out(kMagic);
  platform::bytes::Append32(out, kVersion);
  platform::bytes::Append32(out, entries.size());
  platform::bytes::Append32(out, (entries.size() + kEntriesPerBlock - 1) / kEntriesPerBlock);
  platform::bytes::Append32(out, table.size());
  out.resize(48, '\0');
  PutStamp(out, stamp);
  platform::bytes::Append64(out, records.size());
  platform::bytes::Append64(out, kHeaderSize + table.size() + records.size());
  out += table;
  const uint32_t crc = HeaderCrc(out);
  platform::bytes::Store32(platform::bytes::Data(out) + kCrcField, crc);
  out += records;
  return out;
}

std::optional<EntryIndexReader> EntryIndexReader::Open(platform::File file) {
  std::string head(kHeaderSize, '\0');
  if (file.PositionedRead(0, head.data(), head.size()) != head.size()) return std::nullopt;
  const uint8_t* h = platform::bytes::Data(head);
  if (std::string_view(head).substr(0, kMagic.size()) != kMagic ||
      platform::bytes::Load32(h + 8) != kVersion)
    return std::nullopt;
  const uint64_t entries = platform::bytes::Load32(h + 12);
  const uint64_t blocks = platform::bytes::Load32(h + 16);
  const uint64_t tableSize = platform::bytes::Load32(h + 20);
  const uint64_t recordsSize = platform::bytes::Load64(h + 48);
  const uint64_t fileSize = platform::bytes::Load64(h + 56);
  const auto actual = static_cast<uint64_t>(file.Size());
  if (fileSize != actual || recordsSize > fileSize ||
      kHeaderSize + tableSize != fileSize - recordsSize ||
      blocks != (entries + kEntriesPerBlock - 1) / kEntriesPerBlock)
    return std::nullopt;
  std::string all = head;
  all.resize(kHeaderSize + tableSize);
  if (file.PositionedRead(kHeaderSize, all.data() + kHeaderSize, tableSize) != tableSize ||
      HeaderCrc(all) != platform::bytes::Load32(h + kCrcField))
    return std::nullopt;
  EntryIndexReader r(std::move(file));
  r.entries_ = static_cast<uint32_t>(entries);
  r.stamp_ = {platform::bytes::Load64(h + 24),
              static_cast<int64_t>(platform::bytes::Load64(h + 32)),
              static_cast<uint32_t>(platform::bytes::Load32(h + 40))};
  r.recordsStart_ = kHeaderSize + tableSize;
  // The blocks follow one another through the records part, each full but the
  // last, their first keys in order.
  platform::bytes::ByteCursor table{std::string_view(all).substr(kHeaderSize)};
  uint64_t next = 0, counted = 0;
  for (uint64_t b = 0; b < blocks && table.ok; ++b) {
    Block block{table.Int(8),
                static_cast<uint32_t>(table.Int(4)),
                static_cast<uint32_t>(table.Int(4)),
                static_cast<uint16_t>(table.Int(2)),
                {}};
    block.firstKey = table.Text(table.Int(2));
    const size_t full = std::min<uint64_t>(kEntriesPerBlock, entries - counted);
    if (block.offset != next || block.count != full ||
        (!r.blocks_.empty() && block.firstKey < r.blocks_.back().firstKey))
      return std::nullopt;
    next += block.length;
    counted += block.count;
    r.blocks_.push_back(std::move(block));
  }
  if (!table.AtEnd() || next != recordsSize) return std::nullopt;
  return r;
}

std::optional<std::vector<IndexedEntry>> EntryIndexReader::ReadBlock(const Block& block) {
  std::string stored(block.length, '\0');
  if (file_.PositionedRead(static_cast<int64_t>(recordsStart_ + block.offset), stored.data(),
                           stored.size()) != stored.size() ||
      platform::Crc32(stored) != block.crc)
    return std::nullopt;
  platform::bytes::ByteCursor in{stored};
  std::vector<IndexedEntry> records(block.count);
  for (IndexedEntry& e : records) {
    e.headerOffset = static_cast<int64_t>(in.Int(8));
    e.packedSize = in.Int(8);
    e.unpackedSize = in.Int(8);
    e.fileCrc = static_cast<uint32_t>(in.Int(4));
    e.index = static_cast<uint32_t>(in.Int(4));
    e.flags = static_cast<uint16_t>(in.Int(2));
    e.headerSize = static_cast<uint16_t>(in.Int(2));
    e.name = in.Text(in.Int(2));
  }
  if (!in.AtEnd() || EntryKey(records.front().name) != block.firstKey) return std::nullopt;
  return records;
}

std::optional<std::vector<IndexedEntry>> EntryIndexReader::Find(std::string_view name) {
  const std::string key = EntryKey(name);
  // Entries of one key may begin in the block before the first whose first key
  // is not below it.
  auto at = std::lower_bound(blocks_.begin(), blocks_.end(), key,
                             [](const Block& b, const std::string& k) { return b.firstKey < k; });
  if (at != blocks_.begin()) --at;
  std::vector<IndexedEntry> found;
  std::string previous;
  for (; at != blocks_.end() && at->firstKey <= key; ++at) {
    auto records = ReadBlock(*at);
    if (!records) return std::nullopt;
    for (IndexedEntry& e : *records) {
      std::string k = EntryKey(e.name);
      if (k < previous) return std::nullopt;  // out of order: not this format's file
      if (k == key) found.push_back(std::move(e));
      previous = std::move(k);
    }
  }
  return found;
}

std::optional<std::string> EntryIndexReader::Restamped(const ArchiveStamp& stamp) {
  const auto size = static_cast<size_t>(file_.Size());
  std::string all(size, '\0');
  if (file_.PositionedRead(0, all.data(), size) != size) return std::nullopt;
  PutStamp(all, stamp);
  const uint32_t crc = HeaderCrc(std::string_view(all).substr(0, recordsStart_));
  platform::bytes::Store32(platform::bytes::Data(all) + kCrcField, crc);
  return all;
}

}  // namespace zub::rar
