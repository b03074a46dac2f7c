/*
 * Lays out the index file and reads it back: a 64-byte header, a meta part, the cheat table, the
 * word table and last the postings. Encode builds both tables in memory before the header, because
 * the header holds their offsets and the meta part their block checksums; EncodeIndex gathers its
 * pieces in a string and WriteIndex sends them to a file. IndexReader::Open checks the header and
 * meta part and keeps the block checksums and each word block's first word. Postings and Cheat
 * then read one table block at a time and check it before using it.
 */
#include "database/text_index/index_file.h"

#include <algorithm>

#include "platform/byte_codec.h"
#include "platform/crc32_table.h"

namespace zub::database::text_index {
namespace {

namespace bytes = platform::bytes;

constexpr std::string_view kMagic = "ZUBTXIDX";
constexpr uint32_t kVersion = 2;
constexpr size_t kHeaderSize = 64;
// The fields before it take 28 bytes: 8 of magic, then version, module count, cheat count, word
// count and meta size at 4 each.
constexpr size_t kCrcAt = 28;
constexpr size_t kWordBytes = 24;
// The padded word (24), then the postings' offset (8), size (4) and CRC (4); Postings reads them
// at 24, 32 and 36.
constexpr size_t kWordRecordSize = 40;
constexpr size_t kCheatRecordSize = 8;
constexpr size_t kWordsPerBlock = 256;
constexpr size_t kCheatsPerBlock = 4096;

uint64_t Get(std::string_view b, size_t at, int n) {
  return bytes::LoadLittle(bytes::Data(b) + at, n);
}

// A word of 24 bytes or more fills the field with no zero after it, which WordOf allows for: find
// then gives npos and the whole field is taken.
std::string PaddedWord(std::string_view word) {
  std::string padded(word.substr(0, kWordBytes));
  padded.resize(kWordBytes, '\0');
  return padded;
}

std::string WordOf(std::string_view padded) {
  return std::string(padded.substr(0, padded.find('\0')));
}

// The header's CRC covers everything in it but the CRC itself, and the meta part.
uint32_t MetaCrc(std::string_view headerAndMeta) {
  // Skipping the CRC's own 4 bytes gives the same result while the field still holds 0 in Encode
  // and once it is filled in Open.
  const uint8_t* p = bytes::Data(headerAndMeta);
  uint32_t crc = platform::Crc32Update(0xFFFFFFFFu, p, kCrcAt);
  crc = platform::Crc32Update(crc, p + kCrcAt + 4, headerAndMeta.size() - kCrcAt - 4);
  return crc ^ 0xFFFFFFFFu;
}

// The CRC-32 of each block of `perBlock` records of `table`.
std::vector<uint32_t> BlockCrcs(std::string_view table, size_t recordSize, size_t perBlock) {
  // The last block may be shorter than the others, and an empty table has no blocks.
  std::vector<uint32_t> crcs;
  for (size_t at = 0; at < table.size(); at += recordSize * perBlock)
    crcs.push_back(platform::Crc32(table.substr(at, recordSize * perBlock)));
  return crcs;
}

}  // namespace

// Cheats must come in ascending order, and places too, since differences are stored. With last_ 5,
// cheat 8 and one place, the first varint is 3 << 1 | 1 = 7; the low bit says that no count
// follows. Places 4 and 6 with language bits 3 and 1 come in as 19 and 25 and are stored as 19 and
// 2 << 2 | 1 = 9.
void PostingsWriter::Add(uint32_t cheat, const std::vector<uint32_t>& places, std::string& out) {
  const bool once = places.size() == 1;
  bytes::AppendVarint(out, uint64_t{cheat - last_} << 1 | (once ? 1 : 0));
  if (!once) bytes::AppendVarint(out, places.size());
  uint32_t previous = 0;
  for (const uint32_t value : places) {
    const uint32_t place = value >> 2;
    bytes::AppendVarint(out, uint64_t{place - previous} << 2 | (value & 3));
    previous = place;
  }
  last_ = cheat;
}

namespace {

// The file's bytes, piece after piece, to put(std::string_view); given up
// part way when `stop` is set.
template <typename Put>
void Encode(const IndexContents& contents, Put&& put, const std::atomic<bool>* stop = nullptr) {
  const auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };
  const auto& words = contents.words;
  std::string cheats;
  cheats.reserve(contents.cheats.size() * kCheatRecordSize);
  for (const IndexedCheat& c : contents.cheats) {
    bytes::Append16(cheats, c.module);
    cheats.push_back(static_cast<char>(c.number));
    cheats.push_back(static_cast<char>(c.languages));
    bytes::Append32(cheats, static_cast<uint32_t>(c.listPosition));
  }
  std::string wordTable;
  wordTable.reserve(words.size() * kWordRecordSize);
  uint64_t offset = 0;
  for (const IndexedWord& w : words) {
    // Looks at the stop flag once per 4096 words, as the checksums make this loop slow on a big
    // index.
    if (wordTable.size() % (4096 * kWordRecordSize) == 0 && stopped()) return;
    wordTable += PaddedWord(w.word);
    bytes::Append64(wordTable, offset);
    bytes::Append32(wordTable, static_cast<uint32_t>(w.postings.size()));
    bytes::Append32(wordTable, platform::Crc32(w.postings));
    offset += w.postings.size();
  }
  std::string meta;
  for (const IndexedModule& m : contents.modules) {
    meta.push_back(static_cast<char>(m.role));
    for (const std::string& text : {m.name, m.check}) {
      // The length takes one byte, so the text is cut to 255 bytes to agree with it.
      meta.push_back(static_cast<char>(std::min<size_t>(text.size(), 255)));
      meta += text.substr(0, 255);
    }
  }
  const std::vector<uint32_t> wordCrcs = BlockCrcs(wordTable, kWordRecordSize, kWordsPerBlock);
  // 600 words give three blocks, whose first words are numbers 0, 256 and 512. Postings searches
  // these first words by halving, so contents.words must be sorted by name in byte order.
  for (size_t b = 0; b < wordCrcs.size(); ++b) {
    bytes::Append32(meta, wordCrcs[b]);
    meta += PaddedWord(words[b * kWordsPerBlock].word);
  }
  for (const uint32_t crc : BlockCrcs(cheats, kCheatRecordSize, kCheatsPerBlock))
    bytes::Append32(meta, crc);
  const uint64_t cheatOffset = kHeaderSize + meta.size();
  const uint64_t wordOffset = cheatOffset + cheats.size();
  const uint64_t postingsOffset = wordOffset + wordTable.size();
  std::string out(kMagic);
  bytes::Append32(out, kVersion);
  bytes::Append32(out, static_cast<uint32_t>(contents.modules.size()));
  bytes::Append32(out, static_cast<uint32_t>(contents.cheats.size()));
  bytes::Append32(out, static_cast<uint32_t>(words.size()));
  bytes::Append32(out, static_cast<uint32_t>(meta.size()));
  bytes::Append32(out, 0);  // the CRC, once the rest is known
  bytes::Append64(out, cheatOffset);
  bytes::Append64(out, wordOffset);
  bytes::Append64(out, postingsOffset);
  // The size of the whole file, by which Open notices one that was cut short.
  bytes::Append64(out, postingsOffset + offset);
  out += meta;
  // Must run while `out` holds just the header and meta part, and before put hands them on.
  bytes::Store32(bytes::Data(out) + kCrcAt, MetaCrc(out));
  put(out);
  // The tables, tens of MB on a large platform, go in pieces, so that a stop
  // is seen between them.
  constexpr size_t kPiece = 1 << 20;
  for (const std::string* table : {&cheats, &wordTable}) {
    for (size_t at = 0; at < table->size(); at += kPiece) {
      if (stopped()) return;
      put(std::string_view(*table).substr(at, kPiece));
    }
  }
  // In the order of the word table, whose offsets are running sums of these sizes.
  for (const IndexedWord& w : words) {
    if (stopped()) return;
    put(w.postings);
  }
}

}  // namespace

std::string EncodeIndex(const IndexContents& contents) {
  std::string file;
  Encode(contents, [&file](std::string_view piece) { file += piece; });
  return file;
}

bool WriteIndex(platform::File& file, const IndexContents& contents,
                const std::atomic<bool>* stop) {
  Encode(
      contents, [&](std::string_view piece) { file.Write(piece); }, stop);
  // A stop seen part way leaves an incomplete file, so the answer is false even when every write
  // succeeded.
  return !(stop && *stop) && !file.WriteError();
}

std::optional<IndexReader> IndexReader::Open(const platform::DriveMap& drives,
                                             const std::string& path) {
  auto file = platform::File::Open(drives, path, platform::OpenMode::ReadBinary);
  if (!file) return std::nullopt;
  std::string header(kHeaderSize, '\0');
  if (file->ReadAt(0, header.data(), header.size()) != header.size()) return std::nullopt;
  if (std::string_view(header).substr(0, kMagic.size()) != kMagic || Get(header, 8, 4) != kVersion)
    return std::nullopt;
  IndexReader r(std::move(*file));
  const uint64_t modules = Get(header, 12, 4);
  r.cheats_ = static_cast<uint32_t>(Get(header, 16, 4));
  r.words_ = static_cast<uint32_t>(Get(header, 20, 4));
  const uint64_t metaSize = Get(header, 24, 4);
  r.cheatTable_ = Get(header, 32, 8);
  r.wordTable_ = Get(header, 40, 8);
  r.postings_ = Get(header, 48, 8);
  r.size_ = Get(header, 56, 8);
  // Each part must begin where the one before it ends. This also bounds metaSize by the real file
  // size before memory is taken for it, and keeps size_ - postings_ in Postings from wrapping
  // below zero.
  if (r.size_ != static_cast<uint64_t>(r.file_.Size()) || r.cheatTable_ != kHeaderSize + metaSize ||
      r.wordTable_ != r.cheatTable_ + uint64_t{r.cheats_} * kCheatRecordSize ||
      r.postings_ != r.wordTable_ + uint64_t{r.words_} * kWordRecordSize || r.postings_ > r.size_)
    return std::nullopt;
  // The header goes in front of the meta part because MetaCrc runs over both in one string.
  std::string all = header;
  all.resize(kHeaderSize + metaSize);
  if (r.file_.ReadAt(kHeaderSize, all.data() + kHeaderSize, metaSize) != metaSize ||
      MetaCrc(all) != Get(header, kCrcAt, 4))
    return std::nullopt;
  bytes::ByteCursor meta{std::string_view(all).substr(kHeaderSize)};
  // The meta part has no offsets of its own, so these loops must take its fields in exactly the
  // order Encode appends them.
  for (uint64_t k = 0; k < modules && meta.ok; ++k) {
    IndexedModule m;
    m.role = static_cast<ModuleRole>(meta.Int(1));
    m.name = meta.Text(meta.Int(1));
    m.check = meta.Text(meta.Int(1));
    r.modules_.push_back(std::move(m));
  }
  for (uint64_t b = 0; b * kWordsPerBlock < r.words_ && meta.ok; ++b) {
    const auto crc = static_cast<uint32_t>(meta.Int(4));
    r.wordBlocks_.push_back({crc, WordOf(meta.Text(kWordBytes))});
  }
  for (uint64_t b = 0; b * kCheatsPerBlock < r.cheats_ && meta.ok; ++b)
    r.cheatBlockCrcs_.push_back(static_cast<uint32_t>(meta.Int(4)));
  // Bytes left over mean that the counts and the meta part disagree.
  if (!meta.AtEnd()) return std::nullopt;
  return r;
}

std::optional<std::string> IndexReader::ReadChecked(uint64_t offset, size_t length, uint32_t crc) {
  // Compared by subtraction, since offset + length could overflow: with size_ 100 and offset 90, a
  // length of 20 fails against the 10 bytes left.
  if (offset > size_ || length > size_ - offset) return std::nullopt;
  std::string data(length, '\0');
  if (file_.ReadAt(static_cast<int64_t>(offset), data.data(), length) != length)
    return std::nullopt;
  if (platform::Crc32(data) != crc) return std::nullopt;
  return data;
}

std::optional<std::string> IndexReader::Postings(std::string_view word) {
  // Cut as the table's words are, so a word longer than 24 bytes still matches its record.
  const std::string wanted = WordOf(PaddedWord(word));
  // The last block whose first word is not after the wanted one.
  auto after =
      std::upper_bound(wordBlocks_.begin(), wordBlocks_.end(), wanted,
                       [](const std::string& w, const WordBlock& b) { return w < b.first; });
  // The word sorts before the whole table, or the table is empty. An empty string means no
  // postings, while nullopt means the file could not be read or failed a check.
  if (after == wordBlocks_.begin()) return std::string();
  // With first words "a", "m" and "t", "p" gives the block of "m", number 1.
  const size_t b = static_cast<size_t>(after - wordBlocks_.begin()) - 1;
  // The last block holds what is left: of 600 words, block 2 has 88.
  const size_t n = std::min<size_t>(kWordsPerBlock, words_ - b * kWordsPerBlock);
  auto block = ReadChecked(wordTable_ + b * kWordsPerBlock * kWordRecordSize, n * kWordRecordSize,
                           wordBlocks_[b].crc);
  if (!block) return std::nullopt;
  for (size_t k = 0; k < n; ++k) {
    const std::string_view record =
        std::string_view(*block).substr(k * kWordRecordSize, kWordRecordSize);
    if (WordOf(record.substr(0, kWordBytes)) != wanted) continue;
    const uint64_t offset = Get(record, 24, 8);
    // Checked before the addition below, which a huge offset could wrap round to a valid position.
    if (offset > size_ - postings_) return std::nullopt;
    return ReadChecked(postings_ + offset, static_cast<size_t>(Get(record, 32, 4)),
                       static_cast<uint32_t>(Get(record, 36, 4)));
  }
  return std::string();
}

std::optional<IndexedCheat> IndexReader::Cheat(uint32_t number) {
  if (number >= cheats_) return std::nullopt;
  // Cheat 5000 is in block 1, at record 904, so its bytes start at 7232 of the block. The block
  // read last is kept, so lookups in ascending order read each block once.
  const int64_t b = number / kCheatsPerBlock;
  if (b != cachedBlock_) {
    const size_t n = std::min<size_t>(kCheatsPerBlock, cheats_ - b * kCheatsPerBlock);
    auto block = ReadChecked(cheatTable_ + b * kCheatsPerBlock * kCheatRecordSize,
                             n * kCheatRecordSize, cheatBlockCrcs_[static_cast<size_t>(b)]);
    if (!block) return std::nullopt;
    // Replaced after the check has passed, so a failed read leaves the former block and its number
    // in step.
    cachedCheats_ = std::move(*block);
    cachedBlock_ = b;
  }
  const size_t at = (number % kCheatsPerBlock) * kCheatRecordSize;
  IndexedCheat c;
  c.module = static_cast<uint16_t>(Get(cachedCheats_, at, 2));
  c.number = static_cast<uint8_t>(Get(cachedCheats_, at + 2, 1));
  c.languages = static_cast<uint8_t>(Get(cachedCheats_, at + 3, 1));
  c.listPosition = static_cast<int32_t>(Get(cachedCheats_, at + 4, 4));
  // Keeps a caller from indexing the module list out of range.
  if (c.module >= modules_.size()) return std::nullopt;
  return c;
}

}  // namespace zub::database::text_index
