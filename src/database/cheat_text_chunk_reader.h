// Cutting the cheats of runs of cheat lists into words: per cheat its titles,
// descriptions and text (stored in its module, or packed in the archive part and
// unpacked by the extractor) as folded words with their places, gathered per
// word into the postings the index keeps.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "database/cheat_text_index_format.h"
#include "database/cheat_text_modules.h"
#include "modules/cheat_words.h"
#include "platform/machine.h"
#include "platform/prefetch.h"
#include "state/cycle.h"

namespace zub::database::text_index_build {

namespace ti = text_index;

inline constexpr uint32_t kBothLanguages = ti::kEnglish | ti::kGerman;

// Writes a varint at `out`, which has room for ten bytes; returns its end.
inline char* PutVarintAt(char* out, uint64_t value) {
  for (; value >= 0x80; value >>= 7) *out++ = static_cast<char>((value & 0x7F) | 0x80);
  *out++ = static_cast<char>(value);
  return out;
}

// The words a reader has met, numbered in the order they were first added; the
// numbers hold from chunk to chunk. Every word of every text is looked up by a
// hash of its padded bytes. A slot holds part of the hash beside the number, and
// the words' bytes lie by number, so the table stays small enough for the
// processor's own cache and bytes are compared only when the hashes agree.
class WordTable {
 public:
  // `padded` is the word with zero bytes after it up to kMaxWordBytes.
  static uint64_t Hash(const char* padded) {
    uint64_t part[3];
    std::memcpy(part, padded, sizeof part);
    uint64_t h = part[0] * 0x9E3779B97F4A7C15ull ^ part[1] * 0xC2B2AE3D27D4EB4Full ^
                 part[2] * 0x165667B19E3779F9ull;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 32);
  }

  // The number of the word `padded` holds, with the hash Hash gives for it.
  uint32_t Add(const char* padded, uint64_t hash) {
    if (words_.size() * 2 >= slots_.size()) Grow();
    const uint64_t tag = hash >> 32 << 32;
    for (size_t k = hash & (slots_.size() - 1);; k = (k + 1) & (slots_.size() - 1)) {
      const uint64_t slot = slots_[k];
      if (slot == 0) {
        words_.emplace_back();
        std::memcpy(words_.back().bytes, padded, modules::kMaxWordBytes);
        slots_[k] = tag | words_.size();
        return static_cast<uint32_t>(words_.size() - 1);
      }
      const auto id = static_cast<uint32_t>(slot) - 1;
      if ((slot ^ tag) >> 32 == 0 && SameWord(words_[id].bytes, padded)) return id;
    }
  }
  // Asks for the slot a lookup with `hash` reads first.
  void Prefetch(uint64_t hash) const { platform::Prefetch(&slots_[hash & (slots_.size() - 1)]); }
  uint32_t Size() const { return static_cast<uint32_t>(words_.size()); }
  std::string_view Name(uint32_t id) const {
    const char* bytes = words_[id].bytes;
    return {bytes, strnlen(bytes, modules::kMaxWordBytes)};
  }

 private:
  struct Padded {
    char bytes[modules::kMaxWordBytes];
  };
  static bool SameWord(const char* a, const char* b) {
    uint64_t x[3], y[3];
    std::memcpy(x, a, sizeof x);
    std::memcpy(y, b, sizeof y);
    return ((x[0] ^ y[0]) | (x[1] ^ y[1]) | (x[2] ^ y[2])) == 0;
  }
  void Grow() {
    slots_.assign(std::max<size_t>(1024, slots_.size() * 2), 0);
    for (size_t id = 0; id < words_.size(); ++id) {
      const uint64_t hash = Hash(words_[id].bytes);
      size_t k = hash & (slots_.size() - 1);
      while (slots_[k] != 0) k = (k + 1) & (slots_.size() - 1);
      slots_[k] = hash >> 32 << 32 | (id + 1);
    }
  }

  std::vector<Padded> words_;    // by number
  std::vector<uint64_t> slots_;  // hash's upper half << 32 | number + 1; 0 for a free slot
};

// A run of cheat lists of one module, read as one piece of work.
struct Chunk {
  uint16_t module = 0;
  const TextModule* source = nullptr;
  const std::pair<int32_t, int>* begin = nullptr;  // (list position, cheats)
  const std::pair<int32_t, int>* end = nullptr;
};

// Bytes in pieces taken from a pool of large blocks: a word's bytes grow by
// pieces of twice the size of the last, never copied while the chunk is read.
// Once the chunk's bytes are gathered the pool starts over in the same blocks,
// which so stay in the processor's cache from chunk to chunk.
struct Piece {
  Piece* next;
  uint32_t size, capacity;
  char* data() { return reinterpret_cast<char*>(this + 1); }
  const char* data() const { return reinterpret_cast<const char*>(this + 1); }
};

class PiecePool {
 public:
  Piece* New(size_t capacity) {
    const size_t bytes = (sizeof(Piece) + capacity + alignof(Piece) - 1) & ~(alignof(Piece) - 1);
    if (left_ < bytes) NextBlock(bytes);
    auto* piece = new (free_) Piece{nullptr, 0, static_cast<uint32_t>(capacity)};
    free_ += bytes;
    left_ -= bytes;
    return piece;
  }
  // Every piece given out so far is given up.
  void Reset() {
    next_ = 0;
    left_ = 0;
  }

 private:
  struct Block {
    std::unique_ptr<char[]> data;
    size_t size;
  };
  void NextBlock(size_t bytes) {
    while (next_ < blocks_.size() && blocks_[next_].size < bytes) ++next_;
    if (next_ == blocks_.size()) {
      const size_t size = std::max(kBlockBytes, bytes);
      blocks_.push_back({std::make_unique_for_overwrite<char[]>(size), size});
    }
    free_ = blocks_[next_].data.get();
    left_ = blocks_[next_].size;
    ++next_;
  }

  static constexpr size_t kBlockBytes = size_t{1} << 19;
  std::vector<Block> blocks_;
  size_t next_ = 0;  // the block after the one in use
  char* free_ = nullptr;
  size_t left_ = 0;
};

// A word's postings in a chunk, without the first cheat's step, which the
// merge writes once it knows the chunk's first cheat number and the word's last
// cheat before it.
struct PostingList {
  Piece* head = nullptr;
  Piece* tail = nullptr;
  uint32_t used = 0, capacity = 0;  // of the last piece
  uint32_t before = 0;              // bytes in the pieces before it
  uint32_t first = 0, last = 0;
  bool firstSingle = false;  // the first cheat holds the word once
  // Room for n bytes after the last written.
  char* Room(PiecePool& pool, size_t n) {
    if (capacity - used < n) {
      if (tail) {
        tail->size = used;
        before += used;
      }
      Piece* piece = pool.New(std::max<size_t>(tail ? 2 * size_t{capacity} : 32, n));
      (tail ? tail->next : head) = piece;
      tail = piece;
      used = 0;
      capacity = piece->capacity;
    }
    return tail->data() + used;
  }
  void EndAt(const char* end) { used = static_cast<uint32_t>(end - tail->data()); }
  bool Empty() const { return head == nullptr; }
  // The bytes of every piece, the last one's as far as written.
  template <typename Visit>
  void Pieces(Visit&& visit) const {
    for (const Piece* p = head; p; p = p->next) visit(p->data(), p == tail ? used : p->size);
  }
  size_t Size() const { return size_t{before} + used; }
};

// What a reader keeps for the merge: the words it met, which the chunks it read
// number their postings by.
struct ReaderWords {
  WordTable words;
};

// What a chunk gives: its cheats, numbered from 0, and the postings of each
// word it holds, without the first cheat's step, which the merge writes once it
// knows the chunk's first cheat number and the word's last cheat before it.
struct ChunkWords {
  struct Slice {
    uint32_t offset = 0, size = 0;  // in `bytes`; size 0: the chunk lacks the word
    uint32_t first = 0, last = 0;   // cheats
    bool firstSingle = false;       // the first cheat holds the word once
  };
  std::vector<ti::IndexedCheat> cheats;
  unsigned reader = 0;        // whose word numbers `slices` counts by
  std::vector<Slice> slices;  // by word number
  std::unique_ptr<char[]> bytes;
};

// What every reader shares: the settings, the machine (one reader at a time
// uses it) and the modules loaded so far.
class Shared {
 public:
  Shared(platform::Machine& machineIn, state::Cycle& cycleIn, unsigned threadsIn);
  // The module at `path`, loaded the first time; the caller holds `machine`.
  TextModule& ModuleAt(const std::string& path) {
    std::unique_ptr<TextModule>& module = byPath[path];
    if (!module) module = LoadTextModule(m.drives, path, threads);
    return *module;
  }
  // The module a cheat names (lower case, with its extension).
  TextModule& TextModuleNamed(const std::string& key, const std::string& name);

  platform::Machine& m;
  state::Cycle& c;
  std::mutex machine;      // guards m, c and the two maps below
  unsigned threads = 1;    // for loading a big module
  bool longNames = false;  // blanks may stand in module names
  std::array<char, 256> translated{};
  std::array<modules::FoldedChar, 256> folded{};
  // Every module read, by its path, and the modules the cheats name, by name.
  std::unordered_map<std::string, std::unique_ptr<TextModule>> byPath;
  std::unordered_map<std::string, TextModule*> textModules;
  std::atomic<bool> stop{false};
  std::atomic<int64_t> listsDone{0};
};

// Reads chunks: each cheat's titles, descriptions and text cut into words.
class ChunkReader {
 public:
  // Reader `number`, keeping its words in `kept`.
  ChunkReader(Shared& s, ReaderWords& kept, unsigned number)
      : s_(s), kept_(kept), number_(number) {}
  void Read(const Chunk& chunk, ChunkWords& out);

 private:
  OpenModule& Open(const TextModule& t) {
    std::unique_ptr<OpenModule>& open = open_[&t];
    if (!open) {
      open = std::make_unique<OpenModule>();
      open->file = platform::File::Open(s_.m.drives, t.path, platform::OpenMode::ReadBinary);
      if (open->file) {
        open->reader.emplace(*open->file);
        open->lists.emplace(*open->file);
      }
    }
    return *open;
  }
  void AddCheat(const state::CheatRow& f, uint16_t module, int number, int32_t position);
  void AddText(const state::CheatRow& f);
  const TextModule* NamedModule(const std::string& field, OpenModule*& open);
  void AddLines(std::string_view text, bool sections);
  void AddWords(std::string_view text, uint32_t languages);
  // Calls token(padded) for each folded word of `text`, as VisitWords cuts
  // them: the word with zero bytes after it up to kMaxWordBytes.
  template <typename Token>
  void Words(std::string_view text, Token&& token) const {
    // A character spelt with two letters may leave one byte past the end.
    alignas(8) char word[modules::kMaxWordBytes + 8] = {};
    size_t length = 0;
    for (const char ch : text) {
      const modules::FoldedChar& f = s_.folded[static_cast<uint8_t>(ch)];
      if (f.length) {
        if (length < modules::kMaxWordBytes) {
          std::memcpy(word + length, f.bytes, 2);  // the second byte is 0 for one letter
          length += f.length;
        }
        continue;
      }
      if (length == 0) continue;
      token(word);
      std::memset(word, 0, sizeof word);
      length = 0;
    }
    if (length) token(word);
  }
  // Cuts `text` into words of the cheat being read, in the given languages.
  void Cut(std::string_view text, uint32_t languages) {
    Words(text, [&](const char* padded) {
      Pending& p = pending_.emplace_back();
      std::memcpy(p.padded, padded, modules::kMaxWordBytes);
      p.value = (place_++ << 2) | languages;
    });
  }
  // Looks the cut words up, and chains the places of the cheat being read by
  // word, in the order they come.
  void LookUp();
  void FlushCheat(uint32_t cheat);
  // Gathers the postings of the chunk's words into `out`, one word after another.
  void GatherChunk(ChunkWords& out);
  static bool IsWordField(size_t k) { return k == 2 || k == 3 || k == 7 || k == 8; }
  void Translate(std::string& text) const {
    for (char& ch : text) ch = s_.translated[static_cast<uint8_t>(ch)];
  }

  Shared& s_;
  ReaderWords& kept_;
  unsigned number_ = 0;
  PiecePool pool_;
  ChunkWords* out_ = nullptr;
  std::unordered_map<const TextModule*, std::unique_ptr<OpenModule>> open_;
  std::unordered_map<std::string, TextModule*> textModules_;  // this reader's lookups
  // The last module field looked up, and what it gave.
  bool named_ = false;
  std::string namedField_;
  const TextModule* namedModule_ = nullptr;
  OpenModule* namedOpen_ = nullptr;
  // A word of the cheat being read, cut but not yet looked up: a cheat's words
  // are looked up together, so the table's memory is asked for several words
  // ahead instead of one word after another.
  struct Pending {
    char padded[modules::kMaxWordBytes];
    uint32_t value;  // place << 2 | languages
  };
  std::vector<Pending> pending_;
  std::vector<uint64_t> hashes_;  // of pending_
  struct Place {
    uint32_t value;  // place << 2 | languages
    uint32_t next;   // the word's next place in the cheat
  };
  static constexpr uint32_t kNoChain = UINT32_MAX;
  // Per word met: its postings in the chunk being read and its places in the
  // cheat being read, in one record, as every place touches both.
  struct WordState {
    PostingList list;
    uint32_t first = kNoChain, last = 0;  // in places_
  };
  std::vector<Place> places_;         // of the cheat being read
  std::vector<uint32_t> touched_;     // its words, each once
  std::vector<uint32_t> chunkWords_;  // the words of the chunk being read, each once
  std::vector<WordState> words_;      // by word number
  uint32_t place_ = 0;
  std::string spare_;  // a text that does not fit in a window
};

}  // namespace zub::database::text_index_build
