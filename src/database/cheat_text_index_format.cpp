/*
 * Turns words, cheats and modules into one binary index file and reads single records back from
 * it. The parts lie in the order header, meta part, cheat table, word table, postings, and each
 * word record points into the postings. One writer builds the whole file in memory. The other
 * computes the sizes first, writes the parts to their places from several threads and puts the
 * header down last. Both fill in the words' CRCs before they encode the word table, which holds
 * them. The reader checks sizes and the meta part's CRC on opening, then loads and checks the
 * tables block by block.
 */
#include "database/cheat_text_index_format.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "database/on_threads.h"
#include "platform/crc32_table.h"

namespace zub::database::text_index {
namespace {

constexpr std::string_view kMagic = "ZUBTXIDX";

// Lowest byte first, whatever the machine's own order: 0x1234 in 4 bytes becomes 34 12 00 00. Bits
// above the given width are dropped, so the caller picks a width that holds the value.
void Put(std::string& out, uint64_t value, int bytes) {
  for (int k = 0; k < bytes; ++k) out.push_back(static_cast<char>((value >> (8 * k)) & 0xFF));
}

// Reverses Put. Nothing is checked here, so the caller makes sure that `at + n` lies within the
// bytes. The cast to unsigned keeps a byte such as 0xFF from spreading its sign over the higher
// bits.
uint64_t Get(std::string_view bytes, size_t at, int n) {
  uint64_t value = 0;
  for (int k = 0; k < n; ++k) value |= uint64_t{static_cast<uint8_t>(bytes[at + k])} << (8 * k);
  return value;
}

// Words longer than the field are cut, so two that differ only past that width become the same
// key. Lookups must pass through here too, as Postings does.
std::string PaddedWord(std::string_view word) {
  std::string padded(word.substr(0, kWordBytes));
  padded.resize(kWordBytes, '\0');
  return padded;
}

// A word that fills the field has no zero byte; find then gives npos and substr returns the whole
// field.
std::string WordOf(std::string_view padded) {
  return std::string(padded.substr(0, padded.find('\0')));
}

// The header's CRC covers everything in it but the CRC itself, and the meta part.
uint32_t MetaCrc(std::string_view headerAndMeta) {
  // Bytes 28 to 31 hold the CRC itself and are skipped, so the result is the same whether they are
  // still zero, as in the writer, or filled in, as in the reader. The input must have at least 32
  // bytes, or the second length would wrap.
  uint32_t crc = platform::Crc32Update(0xFFFFFFFFu,
                                       reinterpret_cast<const uint8_t*>(headerAndMeta.data()), 28);
  crc = platform::Crc32Update(crc, reinterpret_cast<const uint8_t*>(headerAndMeta.data()) + 32,
                              headerAndMeta.size() - 32);
  return crc ^ 0xFFFFFFFFu;
}

// A byte reader over the meta part that fails instead of reading past its end.
struct Cursor {
  std::string_view bytes;
  size_t at = 0;
  // Once false it stays false and later reads give zero or empty text, so callers can read several
  // fields and test it once.
  bool ok = true;
  uint64_t Int(int n) {
    // `at` does not pass the size, so the subtraction cannot wrap. The comma expression clears the
    // flag and returns 0.
    if (!ok || bytes.size() - at < static_cast<size_t>(n)) return ok = false, 0;
    uint64_t v = Get(bytes, at, n);
    at += static_cast<size_t>(n);
    return v;
  }
  std::string Text(size_t n) {
    if (!ok || bytes.size() - at < n) return ok = false, std::string();
    std::string t(bytes.substr(at, n));
    at += n;
    return t;
  }
};

}  // namespace

// Seven bits per byte, lowest group first, with the high bit set while more follow: AC 02 gives
// 0x2C + (2 << 7) = 300. Gives nothing when the bytes run out or the tenth byte still asks for
// more; `at` has then moved past the bytes consumed.
std::optional<uint64_t> ReadVarint(std::string_view bytes, size_t& at) {
  uint64_t value = 0;
  for (int shift = 0; shift < 70; shift += 7) {
    if (at >= bytes.size()) return std::nullopt;
    const auto byte = static_cast<uint8_t>(bytes[at++]);
    value |= uint64_t{byte & 0x7Fu} << shift;
    if ((byte & 0x80) == 0) return value;
  }
  return std::nullopt;
}

namespace {

// Takes the end of the last word as the end of the postings, so words must be listed in the order
// of their offsets.
uint64_t PostingsEnd(const IndexContents& contents) {
  return contents.words.empty() ? 0 : contents.words.back().offset + contents.words.back().length;
}

// How many bytes come before the postings, known before the words' CRCs are.
uint64_t FrontSize(const IndexContents& contents) {
  // This sum must match what EncodeHead and the two table encoders produce, byte for byte; a field
  // added there has to be counted here. The 3 per module is one role byte and two length bytes.
  uint64_t meta = 0;
  for (const IndexedModule& m : contents.modules)
    meta += 3 + std::min<size_t>(m.name.size(), 255) + std::min<size_t>(m.check.size(), 255);
  const size_t words = contents.words.size(), cheats = contents.cheats.size();
  // Rounds up, so a last block that is partly filled still gets its CRC and first word.
  meta += (words + kWordsPerBlock - 1) / kWordsPerBlock * (4 + kWordBytes);
  meta += (cheats + kCheatsPerBlock - 1) / kCheatsPerBlock * 4;
  return kHeaderSize + meta + cheats * kCheatRecordSize + words * kWordRecordSize;
}

// The cheat table and the CRCs of its blocks, which need nothing of the words.
struct EncodedCheats {
  std::string table;
  std::vector<uint32_t> crcs;
};

EncodedCheats EncodeCheats(const std::vector<IndexedCheat>& cheats) {
  EncodedCheats out;
  out.table.assign(cheats.size() * kCheatRecordSize, '\0');
  for (size_t k = 0; k < cheats.size(); ++k) {
    const IndexedCheat& c = cheats[k];
    char* at = out.table.data() + k * kCheatRecordSize;
    at[0] = static_cast<char>(c.module & 0xFF);
    at[1] = static_cast<char>(c.module >> 8);
    at[2] = static_cast<char>(c.number);
    at[3] = static_cast<char>(c.languages);
    // Going through the unsigned type keeps the bit pattern of a negative position; Cheat casts it
    // back.
    const auto position = static_cast<uint32_t>(c.listPosition);
    for (int b = 0; b < 4; ++b) at[4 + b] = static_cast<char>((position >> (8 * b)) & 0xFF);
  }
  // The last block may be short, and its CRC covers just the records it has. The reader works out
  // the same count from the number of cheats.
  for (size_t b = 0; b * kCheatsPerBlock < cheats.size(); ++b) {
    const size_t n = std::min(kCheatsPerBlock, cheats.size() - b * kCheatsPerBlock);
    out.crcs.push_back(platform::Crc32(std::string_view(out.table).substr(
        b * kCheatsPerBlock * kCheatRecordSize, n * kCheatRecordSize)));
  }
  return out;
}

// The words' CRCs are copied as they stand, so this must run after the postings have been
// produced.
std::string EncodeWordTable(const std::vector<IndexedWord>& words) {
  std::string table;
  table.reserve(words.size() * kWordRecordSize);
  for (const IndexedWord& w : words) {
    table += PaddedWord(w.word);
    Put(table, w.offset, 8);
    Put(table, w.length, 4);
    Put(table, w.crc, 4);
  }
  return table;
}

// The header and the meta part, which come before the cheat table.
std::string EncodeHead(const IndexContents& contents, const EncodedCheats& cheats,
                       const std::string& wordTable) {
  const auto& words = contents.words;
  std::string meta;
  for (const IndexedModule& m : contents.modules) {
    Put(meta, static_cast<uint8_t>(m.role), 1);
    // The length has one byte, so the text is cut at 255 to agree with it.
    Put(meta, std::min<size_t>(m.name.size(), 255), 1);
    meta += m.name.substr(0, 255);
    Put(meta, std::min<size_t>(m.check.size(), 255), 1);
    meta += m.check.substr(0, 255);
  }
  for (size_t b = 0; b * kWordsPerBlock < words.size(); ++b) {
    const size_t n = std::min(kWordsPerBlock, words.size() - b * kWordsPerBlock);
    Put(meta,
        platform::Crc32(std::string_view(wordTable).substr(b * kWordsPerBlock * kWordRecordSize,
                                                           n * kWordRecordSize)),
        4);
    // The block's first word goes into the meta part so that a lookup can choose the block without
    // reading the word table.
    meta += PaddedWord(words[b * kWordsPerBlock].word);
  }
  for (const uint32_t crc : cheats.crcs) Put(meta, crc, 4);
  const uint64_t cheatOffset = kHeaderSize + meta.size();
  const uint64_t wordOffset = cheatOffset + cheats.table.size();
  const uint64_t postingsOffset = wordOffset + wordTable.size();
  const uint64_t size = postingsOffset + PostingsEnd(contents);
  std::string out(kMagic);
  Put(out, kVersion, 4);
  Put(out, contents.modules.size(), 4);
  Put(out, contents.cheats.size(), 4);
  Put(out, words.size(), 4);
  Put(out, meta.size(), 4);
  // Holds the CRC's place at byte 28, which is filled in below once the bytes it covers are
  // complete.
  Put(out, 0, 4);
  Put(out, cheatOffset, 8);
  Put(out, wordOffset, 8);
  Put(out, postingsOffset, 8);
  Put(out, size, 8);
  out += meta;
  const uint32_t crc = MetaCrc(out);
  for (int k = 0; k < 4; ++k) out[28 + k] = static_cast<char>((crc >> (8 * k)) & 0xFF);
  return out;
}

}  // namespace

// Changes `contents`: each word's CRC is set from the bytes its callback puts at the word's
// offset. The callback has to stay within that word's length.
std::string EncodeIndex(IndexContents& contents) {
  std::string postings(PostingsEnd(contents), '\0');
  for (size_t k = 0; k < contents.words.size(); ++k) {
    IndexedWord& w = contents.words[k];
    contents.postings(k, postings.data() + w.offset);
    w.crc = platform::Crc32(std::string_view(postings).substr(w.offset, w.length));
  }
  const EncodedCheats cheats = EncodeCheats(contents.cheats);
  const std::string wordTable = EncodeWordTable(contents.words);
  return EncodeHead(contents, cheats, wordTable) + cheats.table + wordTable + postings;
}

// False when a write fails, the stop flag is seen or the sizes disagree. The header goes last, so
// a new file left unfinished has no header that Open would accept.
bool WriteIndex(platform::File& file, IndexContents& contents, const std::atomic<bool>* stop) {
  auto& words = contents.words;
  const uint64_t start = FrontSize(contents);
  // Runs of words of about kRunBytes, each put together in a buffer of its
  // thread's that stays in the processor's cache, and written where it goes.
  constexpr size_t kRunBytes = size_t{1} << 18;
  // Run r covers the words from runs[r] up to runs[r + 1]. With lengths 200000, 100000 and 50000
  // the sum passes 262144 after the second word, which gives 0, 2, 3. Without words it is 0, 0, an
  // empty run that the loop skips.
  std::vector<size_t> runs{0};
  for (size_t k = 0, bytes = 0; k < words.size(); ++k) {
    if (bytes >= kRunBytes) {
      runs.push_back(k);
      bytes = 0;
    }
    bytes += words[k].length;
  }
  runs.push_back(words.size());
  std::atomic<size_t> next{0};
  std::atomic<bool> written{true};
  // The cheat table goes before the word table, whose size is known already.
  const uint64_t cheatOffset =
      start - contents.cheats.size() * kCheatRecordSize - words.size() * kWordRecordSize;
  EncodedCheats cheats;
  // hardware_concurrency may return 0 when the count is not known, so at least one thread is asked
  // for.
  OnThreads(std::clamp(std::thread::hardware_concurrency(), 1u, 16u), [&](unsigned t) {
    // One thread encodes the cheat table and then joins the others on the runs, so `cheats` has a
    // single writer.
    if (t == 0) {
      cheats = EncodeCheats(contents.cheats);
      if (!file.PositionedWrite(static_cast<int64_t>(cheatOffset), cheats.table.data(),
                                cheats.table.size()))
        written = false;
    }
    std::vector<char> buffer;
    // The shared counter hands each run to one thread, so no two threads set the CRC of the same
    // word. Failure and stop are looked at between runs; a run already begun is finished.
    for (size_t r; written && !(stop && *stop) && (r = next++) + 1 < runs.size();) {
      const size_t from = runs[r], to = runs[r + 1];
      if (from == to) continue;
      const uint64_t first = words[from].offset;
      // Offsets in the file count from the start of the postings. Taking off the run's first
      // offset turns them into places in the buffer, which spans the run up to its last word's
      // end.
      buffer.resize(words[to - 1].offset + words[to - 1].length - first);
      for (size_t k = from; k < to; ++k) {
        char* at = buffer.data() + (words[k].offset - first);
        contents.postings(k, at);
        words[k].crc = platform::Crc32(std::string_view(at, words[k].length));
      }
      if (!file.PositionedWrite(static_cast<int64_t>(start + first), buffer.data(), buffer.size()))
        written = false;
    }
  });
  if (!written || (stop && *stop)) return false;
  // The word table needs the CRCs from all runs, and the head needs the CRCs of the word table's
  // blocks, hence this order.
  const std::string wordTable = EncodeWordTable(words);
  const std::string head = EncodeHead(contents, cheats, wordTable);
  // The postings and cheats were placed by FrontSize's figure; if the real head has another size,
  // its offsets would not match them. The && chain writes the header after the word table has
  // succeeded.
  return head.size() == cheatOffset &&
         file.PositionedWrite(static_cast<int64_t>(cheatOffset + cheats.table.size()),
                              wordTable.data(), wordTable.size()) &&
         file.PositionedWrite(0, head.data(), head.size());
}

std::optional<IndexReader> IndexReader::Open(const platform::DriveMap& drives,
                                             const std::string& path) {
  auto file = platform::File::Open(drives, path, platform::OpenMode::ReadBinary);
  if (!file) return std::nullopt;
  std::string header(kHeaderSize, '\0');
  if (file->ReadAt(0, header.data(), header.size()) != header.size()) return std::nullopt;
  if (std::string_view(header).substr(0, 8) != kMagic || Get(header, 8, 4) != kVersion)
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
  // Each part must begin where the one before it ends. This also bounds the meta size by the real
  // file size before memory is set aside for it, and ensures that `size_ - postings_` cannot wrap
  // in Postings.
  if (r.size_ != static_cast<uint64_t>(r.file_.Size()) || r.cheatTable_ != kHeaderSize + metaSize ||
      r.wordTable_ != r.cheatTable_ + uint64_t{r.cheats_} * kCheatRecordSize ||
      r.postings_ != r.wordTable_ + uint64_t{r.words_} * kWordRecordSize || r.postings_ > r.size_)
    return std::nullopt;
  std::string all = header;
  all.resize(kHeaderSize + metaSize);
  if (r.file_.ReadAt(kHeaderSize, all.data() + kHeaderSize, metaSize) != metaSize ||
      MetaCrc(all) != Get(header, 28, 4))
    return std::nullopt;
  Cursor meta{std::string_view(all).substr(kHeaderSize)};
  // The test of `ok` ends the loop at the first field that runs past the end, however large the
  // module count is.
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
  // The counts must use up the meta part exactly; bytes left over mean that they disagree with its
  // size.
  if (!meta.ok || meta.at != metaSize) return std::nullopt;
  return r;
}

std::optional<std::string> IndexReader::ReadChecked(uint64_t offset, size_t length, uint32_t crc) {
  // Compared by subtraction because `offset + length` could overflow. The check comes before the
  // buffer is allocated.
  if (offset > size_ || length > size_ - offset) return std::nullopt;
  std::string bytes(length, '\0');
  if (file_.ReadAt(static_cast<int64_t>(offset), bytes.data(), length) != length)
    return std::nullopt;
  if (platform::Crc32(bytes) != crc) return std::nullopt;
  return bytes;
}

// An empty string means that the word is not in the index; no value means a failed read, a wrong
// CRC or a place outside the file.
std::optional<std::string> IndexReader::Postings(std::string_view word) {
  const std::string wanted = WordOf(PaddedWord(word));
  // The last block whose first word is not after the wanted one.
  auto after =
      std::upper_bound(wordBlocks_.begin(), wordBlocks_.end(), wanted,
                       [](const std::string& w, const WordBlock& b) { return w < b.first; });
  // With blocks that begin at "ant", "dog" and "pig", "fox" finds "pig" at 2 and so searches block
  // 1. A word before "ant" cannot be in the table. This needs the words written in sorted order.
  if (after == wordBlocks_.begin()) return std::string();
  const size_t b = static_cast<size_t>(after - wordBlocks_.begin()) - 1;
  const size_t n = std::min<size_t>(kWordsPerBlock, words_ - b * kWordsPerBlock);
  auto block = ReadChecked(wordTable_ + b * kWordsPerBlock * kWordRecordSize, n * kWordRecordSize,
                           wordBlocks_[b].crc);
  if (!block) return std::nullopt;
  for (size_t k = 0; k < n; ++k) {
    const std::string_view record =
        std::string_view(*block).substr(k * kWordRecordSize, kWordRecordSize);
    if (WordOf(record.substr(0, kWordBytes)) != wanted) continue;
    // The record is 24 bytes of word, 8 of offset, 4 of length and 4 of CRC, as EncodeWordTable
    // lays it out.
    const uint64_t offset = Get(record, 24, 8);
    const uint64_t length = Get(record, 32, 4);
    // Tested before the addition below, which could otherwise wrap round to a place inside the
    // file.
    if (offset > size_ - postings_) return std::nullopt;
    return ReadChecked(postings_ + offset, static_cast<size_t>(length),
                       static_cast<uint32_t>(Get(record, 36, 4)));
  }
  return std::string();
}

std::optional<IndexedCheat> IndexReader::Cheat(uint32_t number) {
  if (number >= cheats_) return std::nullopt;
  const int64_t b = number / kCheatsPerBlock;
  // The last block read is kept, so neighbouring numbers cost one read. If blocks held 100 cheats,
  // number 250 would be record 50 of block 2.
  if (b != cachedBlock_) {
    const size_t n = std::min<size_t>(kCheatsPerBlock, cheats_ - b * kCheatsPerBlock);
    auto block = ReadChecked(cheatTable_ + b * kCheatsPerBlock * kCheatRecordSize,
                             n * kCheatRecordSize, cheatBlockCrcs_[static_cast<size_t>(b)]);
    if (!block) return std::nullopt;
    // Replaced after the CRC has matched, so a failed read leaves the old block and its number
    // together.
    cachedCheats_ = std::move(*block);
    cachedBlock_ = b;
  }
  const size_t at = (number % kCheatsPerBlock) * kCheatRecordSize;
  IndexedCheat c;
  c.module = static_cast<uint16_t>(Get(cachedCheats_, at, 2));
  c.number = static_cast<uint8_t>(Get(cachedCheats_, at + 2, 1));
  c.languages = static_cast<uint8_t>(Get(cachedCheats_, at + 3, 1));
  c.listPosition = static_cast<int32_t>(static_cast<uint32_t>(Get(cachedCheats_, at + 4, 4)));
  // A caller can use the module number as an index into the module list without a check of its
  // own.
  if (c.module >= modules_.size()) return std::nullopt;
  return c;
}

}  // namespace zub::database::text_index
