/*
 * Writes and reads the index file that maps entry names to header positions. EncodeEntryIndex
 * sorts the entries by key, cuts them into blocks and puts a table of each block's first key ahead
 * of them. EntryIndexReader::Open checks the header and that table and keeps the table in memory;
 * Find then searches it and loads just the blocks that can hold the key. Writer and reader share
 * the offsets, field order and key folding, so a change to one side needs the same change on the
 * other, and a new kVersion to turn away older files.
 */
#include "rar/entry_index_format.h"

#include <algorithm>
#include <numeric>

#include "platform/ascii_text.h"
#include "platform/byte_codec.h"
#include "platform/crc32_table.h"

namespace zub::rar {
namespace {

namespace bytes = platform::bytes;

constexpr std::string_view kMagic = "ZUBRXIDX";
constexpr uint32_t kVersion = 2;
constexpr size_t kHeaderSize = 80;
constexpr size_t kEntriesPerBlock = 256;
constexpr size_t kCrcField = 44;

// The header's CRC covers the header but the CRC itself, and the block table.
uint32_t HeaderCrc(std::string_view headerAndTable) {
  // The CRC runs over two pieces around its own four bytes, so the starting value and the final
  // inversion are applied by hand, once for both.
  uint32_t crc = platform::Crc32Update(0xFFFFFFFFu, bytes::Data(headerAndTable), kCrcField);
  crc = platform::Crc32Update(crc, bytes::Data(headerAndTable) + kCrcField + 4,
                              headerAndTable.size() - kCrcField - 4);
  return crc ^ 0xFFFFFFFFu;
}

// Stores the header's CRC in `file`, whose header and block table are its first
// `headerAndTable` bytes.
void SealHeader(std::string& file, size_t headerAndTable) {
  bytes::Store32(bytes::Data(file) + kCrcField,
                 HeaderCrc(std::string_view(file).substr(0, headerAndTable)));
}

void PutArchive(std::string& header, const platform::FileIdentity& archive) {
  // Writes in place, so the header must already have its full 80 bytes. These fields are under the
  // header's CRC: SealHeader has to follow.
  uint8_t* h = bytes::Data(header);
  bytes::Store64(h + 24, archive.size);
  bytes::Store64(h + 32, static_cast<uint64_t>(archive.modifiedNs));
  bytes::Store32(h + 40, archive.crc);
  bytes::Store64(h + 64, archive.device);
  bytes::Store64(h + 72, archive.inode);
}

void PutRecord(std::string& out, const IndexedEntry& e) {
  // The fixed fields take 38 bytes, so a 9-byte name makes a record of 47. ReadBlock reads them
  // back in this order.
  bytes::AppendLittle(out, static_cast<uint64_t>(e.headerOffset), 8);
  bytes::AppendLittle(out, e.packedSize, 8);
  bytes::AppendLittle(out, e.unpackedSize, 8);
  bytes::AppendLittle(out, e.fileCrc, 4);
  bytes::AppendLittle(out, e.index, 4);
  bytes::AppendLittle(out, e.flags, 2);
  bytes::AppendLittle(out, e.headerSize, 2);
  // A header's name field holds at most 65,535 bytes, so the name always fits.
  bytes::AppendLittle(out, e.name.size(), 2);
  out += e.name;
}

}  // namespace

std::string EntryKey(std::string_view name) {
  std::string key(name);
  // "Dir/File.TXT" becomes "dir\file.txt"; bytes outside A-Z and "/" stay as they are.
  for (char& ch : key) ch = ch == '/' ? '\\' : platform::FoldAZ(ch);
  return key;
}

std::string EncodeEntryIndex(const platform::FileIdentity& archive,
                             std::vector<IndexedEntry> entries) {
  std::vector<std::string> keys;
  keys.reserve(entries.size());
  for (const IndexedEntry& e : entries) keys.push_back(EntryKey(e.name));
  // Positions are sorted instead of the entries, so keys and entries stay lined up. Equal keys
  // fall back on the archive index, which gives the entries of one name in archive order.
  std::vector<uint32_t> order(entries.size());
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    const int c = keys[a].compare(keys[b]);
    return c != 0 ? c < 0 : entries[a].index < entries[b].index;
  });
  std::string records, table;
  for (size_t first = 0; first < order.size(); first += kEntriesPerBlock) {
    // 600 entries make blocks of 256, 256 and 88; the header's count rounds up to match: (600 +
    // 255) / 256 = 3.
    const size_t end = std::min(order.size(), first + kEntriesPerBlock);
    const size_t start = records.size();
    for (size_t k = first; k < end; ++k) PutRecord(records, entries[order[k]]);
    const std::string_view block = std::string_view(records).substr(start);
    const std::string& firstKey = keys[order[first]];
    bytes::AppendLittle(table, start, 8);
    bytes::AppendLittle(table, block.size(), 4);
    bytes::AppendLittle(table, platform::Crc32(block), 4);
    bytes::AppendLittle(table, end - first, 2);
    bytes::AppendLittle(table, firstKey.size(), 2);
    table += firstKey;
  }
  std::string out(kMagic);
  bytes::AppendLittle(out, kVersion, 4);
  bytes::AppendLittle(out, entries.size(), 4);
  bytes::AppendLittle(out, (entries.size() + kEntriesPerBlock - 1) / kEntriesPerBlock, 4);
  bytes::AppendLittle(out, table.size(), 4);
  // The fields so far end at 24. The gap up to 48 is filled later by PutArchive and SealHeader.
  out.resize(48, '\0');
  bytes::AppendLittle(out, records.size(), 8);
  bytes::AppendLittle(out, kHeaderSize + table.size() + records.size(), 8);
  out.resize(kHeaderSize, '\0');
  PutArchive(out, archive);
  out += table;
  out += records;
  // Comes last, since the CRC covers the identity and the table, which must be in place by now.
  SealHeader(out, kHeaderSize + table.size());
  return out;
}

std::optional<EntryIndexReader> EntryIndexReader::Open(platform::File file) {
  std::string head(kHeaderSize, '\0');
  if (file.PositionedRead(0, head.data(), head.size()) != head.size()) return std::nullopt;
  const uint8_t* h = bytes::Data(head);
  if (std::string_view(head).substr(0, kMagic.size()) != kMagic || bytes::Load32(h + 8) != kVersion)
    return std::nullopt;
  const uint64_t entries = bytes::Load32(h + 12);
  const uint64_t blocks = bytes::Load32(h + 16);
  const uint64_t tableSize = bytes::Load32(h + 20);
  const uint64_t recordsSize = bytes::Load64(h + 48);
  const uint64_t fileSize = bytes::Load64(h + 56);
  const auto actual = static_cast<uint64_t>(file.Size());
  // The sizes must add up to the real file size before one of them is used to allocate or read, so
  // a damaged length cannot ask for more than the file holds. recordsSize is compared first to
  // keep the subtraction from wrapping below zero.
  if (fileSize != actual || recordsSize > fileSize ||
      kHeaderSize + tableSize != fileSize - recordsSize ||
      blocks != (entries + kEntriesPerBlock - 1) / kEntriesPerBlock)
    return std::nullopt;
  std::string all = head;
  all.resize(kHeaderSize + tableSize);
  if (file.PositionedRead(kHeaderSize, all.data() + kHeaderSize, tableSize) != tableSize ||
      HeaderCrc(all) != bytes::Load32(h + kCrcField))
    return std::nullopt;
  EntryIndexReader r(std::move(file));
  r.entries_ = static_cast<uint32_t>(entries);
  // Follows the field order of FileIdentity, not that of the file: the CRC, stored at 40, comes
  // last.
  r.made_ = {bytes::Load64(h + 24), static_cast<int64_t>(bytes::Load64(h + 32)),
             bytes::Load64(h + 64), bytes::Load64(h + 72), bytes::Load32(h + 40)};
  r.recordsStart_ = kHeaderSize + tableSize;
  // The blocks follow one another through the records part, each full but the
  // last, their first keys in order.
  bytes::ByteCursor table{std::string_view(all).substr(kHeaderSize)};
  uint64_t next = 0, counted = 0;
  for (uint64_t b = 0; b < blocks && table.ok; ++b) {
    // Values in braces are evaluated from left to right, so the cursor reads the fields in file
    // order; a call with parentheses would not promise that.
    Block block{table.Int(8),
                static_cast<uint32_t>(table.Int(4)),
                static_cast<uint32_t>(table.Int(4)),
                static_cast<uint16_t>(table.Int(2)),
                {}};
    block.firstKey = table.Text(table.Int(2));
    // With 600 entries the third block must count 88. As the number of blocks was checked, this is
    // at least 1, which ReadBlock needs for records.front().
    const size_t full = std::min<uint64_t>(kEntriesPerBlock, entries - counted);
    // Equal first keys are allowed, because the entries of one name can fill more than one block.
    if (block.offset != next || block.count != full ||
        (!r.blocks_.empty() && block.firstKey < r.blocks_.back().firstKey))
      return std::nullopt;
    next += block.length;
    counted += block.count;
    r.blocks_.push_back(std::move(block));
  }
  // The table must be used up exactly, and the block lengths must add up to the records part, so
  // no block reaches past it.
  if (!table.AtEnd() || next != recordsSize) return std::nullopt;
  return r;
}

std::optional<std::vector<IndexedEntry>> EntryIndexReader::ReadBlock(const Block& block) {
  std::string data(block.length, '\0');
  if (file_.PositionedRead(static_cast<int64_t>(recordsStart_ + block.offset), data.data(),
                           data.size()) != data.size() ||
      platform::Crc32(data) != block.crc)
    return std::nullopt;
  bytes::ByteCursor in{data};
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
  // Ties the block to its table row: Find chose it by firstKey, so the first record must have that
  // key.
  if (!in.AtEnd() || EntryKey(records.front().name) != block.firstKey) return std::nullopt;
  return records;
}

std::optional<std::vector<IndexedEntry>> EntryIndexReader::Find(std::string_view name) {
  const std::string key = EntryKey(name);
  // Entries of one key may begin in the block before the first whose first key
  // is not below it.
  auto at = std::lower_bound(blocks_.begin(), blocks_.end(), key,
                             [](const Block& b, const std::string& k) { return b.firstKey < k; });
  // With first keys "a", "k", "k", "p" and the key "k", the search stops at the second block.
  // Stepping back takes in the "a" block, which may end in "k" entries; the loop then reads three
  // blocks and stops at "p".
  if (at != blocks_.begin()) --at;
  std::vector<IndexedEntry> found;
  std::string previous;
  for (; at != blocks_.end() && at->firstKey <= key; ++at) {
    auto records = ReadBlock(*at);
    if (!records) return std::nullopt;
    for (IndexedEntry& e : *records) {
      std::string k = EntryKey(e.name);
      // previous carries over from block to block, so the order is checked across their borders
      // too.
      if (k < previous) return std::nullopt;  // out of order: not this format's file
      if (k == key) found.push_back(std::move(e));
      previous = std::move(k);
    }
  }
  return found;
}

std::optional<std::string> EntryIndexReader::Restamped(const platform::FileIdentity& archive) {
  const auto size = static_cast<size_t>(file_.Size());
  std::string all(size, '\0');
  if (file_.PositionedRead(0, all.data(), size) != size) return std::nullopt;
  // Only the identity and the header's CRC change. The blocks keep their own CRCs, so damage in a
  // block still shows when Find reads it.
  PutArchive(all, archive);
  SealHeader(all, recordsStart_);
  return all;
}

}  // namespace zub::rar
