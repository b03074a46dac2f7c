// The index of the cheats' words in the shared work directory: what makes a
// search through the cheats of every game fast. It lists the modules it was
// built from (to tell when it is out of date), one small record per cheat, the
// words in byte order and, per word, the cheats and word positions that hold
// it. It keeps folded words and positions, not the texts. Every part a reader
// uses is checked by a CRC-32 before it is used: a damaged or foreign file
// reads as no index.
//
// Layout, integers little-endian:
//   0   8  "ZUBTXIDX"            8  u32 version (2)
//   12  u32 modules M            16 u32 cheats C         20 u32 words W
//   24  u32 size of the meta part (from offset 64)
//   28  u32 CRC-32 of bytes 0-27, 32-63 and the meta part
//   32  u64 cheat table offset   40 u64 word table offset
//   48  u64 postings offset      56 u64 file size
//   meta: M modules (u8 role, u8 name length, name, u8 check length, check);
//         per block of 256 words: u32 CRC of the block, its first word (24 bytes);
//         per block of 4096 cheats: u32 CRC of the block
//   cheat table: C records of 8 bytes: u16 module, u8 cheat number in its list,
//         u8 languages it is listed in (1 English, 2 German), i32 cheat list position
//   word table: W records of 40 bytes: word (24, zero-padded), u64 postings
//         offset (from the postings offset), u32 length, u32 CRC
//   postings of a word: per cheat holding it, in cheat order: varint (cheat
//         number minus the last one) << 1 | 1 when it holds the word once, then,
//         unless once, varint count n; n varints of (position step << 2 |
//         languages of the place, 1 English, 2 German)
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace zub::database::text_index {

inline constexpr uint8_t kEnglish = 1;
inline constexpr uint8_t kGerman = 2;
inline constexpr uint8_t kBothLanguages = kEnglish | kGerman;

enum class ModuleRole : uint8_t { Index = 0, User = 1, Text = 2 };

// A module the index was built from, and what tells whether it changed: its
// identity (platform/file_identity.h, in its text form).
struct IndexedModule {
  ModuleRole role = ModuleRole::Text;
  std::string name;  // bare file name, lower case
  std::string check;
  bool operator==(const IndexedModule&) const = default;
};

struct IndexedCheat {
  uint16_t module = 0;       // in the module table: the module of the game's entry
  uint8_t number = 0;        // the cheat's place in the game's cheat list
  uint8_t languages = 0;     // kEnglish | kGerman: the lists it is shown in
  int32_t listPosition = 0;  // the game's cheat list position
};

// A word and its encoded postings.
struct IndexedWord {
  std::string word;
  std::string postings;
};

// What the file holds, the words in byte order.
struct IndexContents {
  std::vector<IndexedModule> modules;
  std::vector<IndexedCheat> cheats;
  std::vector<IndexedWord> words;
};

// The postings of one word, written cheat after cheat in cheat order.
class PostingsWriter {
 public:
  // Cheat `cheat` holds the word at `places` (place << 2 | languages, in order).
  void Add(uint32_t cheat, const std::vector<uint32_t>& places, std::string& out);
  // The last cheat added.
  uint32_t Last() const { return last_; }

 private:
  uint32_t last_ = 0;
};

// The whole file, as bytes or written to `file` (false when a write failed or
// `stop` was set; the caller closes the file to know it is written).
std::string EncodeIndex(const IndexContents& contents);
bool WriteIndex(platform::File& file, const IndexContents& contents,
                const std::atomic<bool>* stop = nullptr);

// An index file opened for searching. Reads only the parts a search needs.
class IndexReader {
 public:
  // Nothing when the file is missing, foreign, of another version, cut short,
  // grown or damaged in its header or meta part.
  static std::optional<IndexReader> Open(const platform::DriveMap& drives, const std::string& path);

  const std::vector<IndexedModule>& Modules() const { return modules_; }
  uint32_t CheatCount() const { return cheats_; }

  // The postings of `word` ("" when no cheat holds it); nothing when the parts
  // read are damaged.
  std::optional<std::string> Postings(std::string_view word);
  // The cheat's record; nothing when its block is damaged or the number too big.
  std::optional<IndexedCheat> Cheat(uint32_t number);

 private:
  struct WordBlock {
    uint32_t crc;
    std::string first;
  };
  std::optional<std::string> ReadChecked(uint64_t offset, size_t length, uint32_t crc);

  platform::File file_;
  uint32_t cheats_ = 0, words_ = 0;
  uint64_t cheatTable_ = 0, wordTable_ = 0, postings_ = 0, size_ = 0;
  std::vector<IndexedModule> modules_;
  std::vector<WordBlock> wordBlocks_;
  std::vector<uint32_t> cheatBlockCrcs_;
  // The last cheat block read, kept for the next record.
  int64_t cachedBlock_ = -1;
  std::string cachedCheats_;

  explicit IndexReader(platform::File file) : file_(std::move(file)) {}
};

}  // namespace zub::database::text_index
