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
#include <numeric>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "database/cheat_text_index_format.h"
#include "database/cheat_text_cutter.h"
#include "database/cheat_text_modules.h"
#include "modules/cheat_words.h"
#include "platform/machine.h"
#include "platform/prefetch.h"
#include "state/cycle.h"

namespace zub::database::text_index_build {

namespace ti = text_index;

inline constexpr uint32_t kBothLanguages = ti::kEnglish | ti::kGerman;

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
  void Prefetch(uint64_t hash) const {
    if (!slots_.empty()) platform::Prefetch(&slots_[hash & (slots_.size() - 1)]);
  }
  uint32_t Size() const { return static_cast<uint32_t>(words_.size()); }
  // The word with zero bytes after it up to kMaxWordBytes.
  const char* Padded(uint32_t id) const { return words_[id].bytes; }
  std::string_view Name(uint32_t id) const {
    const char* bytes = words_[id].bytes;
    return {bytes, strnlen(bytes, modules::kMaxWordBytes)};
  }

 private:
  struct StoredWord {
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

  std::vector<StoredWord> words_;  // by number
  std::vector<uint64_t> slots_;    // hash's upper half << 32 | number + 1; 0 for a free slot
};

// A run of cheat lists of one module, read as one piece of work.
struct Chunk {
  uint16_t module = 0;
  const TextModule* source = nullptr;
  const std::pair<int32_t, int>* begin = nullptr;  // (list position, cheats)
  const std::pair<int32_t, int>* end = nullptr;
};

// The words are shared out among the merge's threads by their hashes, each
// word to one part, so that one thread joins all of a word's postings.
inline constexpr unsigned kMostParts = 64;
inline unsigned PartOf(uint64_t hash, unsigned parts) {
  return static_cast<unsigned>(((hash >> 32) * parts) >> 32);
}

// What a reader keeps for the merge: the words it met, which the chunks it read
// number their postings by.
struct ReaderWords {
  WordTable words;
  std::vector<uint8_t> parts;  // by word number: its part
  // The words' numbers part after part, once the reading is done: part p's are
  // byPart[partStart[p]] up to byPart[partStart[p + 1]].
  std::vector<uint32_t> byPart, partStart;
  void GroupByPart(unsigned count) {
    partStart.assign(count + 1, 0);
    for (const uint8_t p : parts) ++partStart[p + 1];
    std::partial_sum(partStart.begin(), partStart.end(), partStart.begin());
    std::vector<uint32_t> next(partStart.begin(), partStart.end() - 1);
    byPart.resize(parts.size());
    for (uint32_t k = 0; k < parts.size(); ++k) byPart[next[parts[k]]++] = k;
  }
  // Bytes in blocks of a few MiB, handed out in pieces that never move: the
  // chunks' postings, without an allocation, and so a mapping of memory the
  // other threads wait for, per chunk.
  class Bytes {
   public:
    char* Take(size_t n) {
      if (left_ < n) {
        const size_t size = std::max(kBlockBytes, n);
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
        free_ = blocks_.back().get();
        left_ = size;
      }
      char* piece = free_;
      free_ += n;
      left_ -= n;
      return piece;
    }
    // The last piece taken is kept only as far as `end`; the rest is taken again.
    void KeepUpTo(const char* end) {
      left_ += static_cast<size_t>(free_ - end);
      free_ = const_cast<char*>(end);
    }

   private:
    static constexpr size_t kBlockBytes = size_t{4} << 20;
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* free_ = nullptr;
    size_t left_ = 0;
  } bytes;
};

// What a chunk gives: its cheats, numbered from 0, and the postings of each
// word it holds, without the first cheat's step, which the merge writes once it
// knows the chunk's first cheat number and the word's last cheat before it.
struct ChunkWords {
  struct Slice {
    uint32_t word = 0;              // the reader's number of the word
    uint32_t offset = 0, size = 0;  // in `bytes`
    uint32_t first = 0, last = 0;   // cheats
    bool firstSingle = false;       // the first cheat holds the word once
  };
  std::vector<ti::IndexedCheat> cheats;
  unsigned reader = 0;  // whose word numbers the slices give
  // The chunk's words, each once, part after part: part p's slices are
  // slices[partStart[p]] up to slices[partStart[p + 1]].
  std::vector<Slice> slices;
  std::vector<uint32_t> partStart;
  const char* bytes = nullptr;  // in the reader's ReaderWords::bytes
};

// What every reader shares: the settings, the machine (one reader at a time
// uses it) and the modules loaded so far.
class Shared {
 public:
  Shared(platform::Machine& machineIn, state::Cycle& cycleIn, unsigned threadsIn,
         std::mutex& machineMutex, std::atomic<bool>& stopFlag);
  ~Shared() { std::fill(password.begin(), password.end(), '\0'); }
  Shared(const Shared&) = delete;
  Shared& operator=(const Shared&) = delete;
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
  std::mutex& machine;     // guards m, c and the two maps below
  unsigned threads = 1;    // for loading a big module
  unsigned parts = 1;      // of the words, for the merge
  bool longNames = false;  // blanks may stand in module names
  std::string password;    // of the archive parts
  std::array<char, 256> translated{};
  WordCutter cutter;  // folds the translated characters
  // Every module read, by its path, and the modules the cheats name, by name.
  std::unordered_map<std::string, std::unique_ptr<TextModule>> byPath;
  std::unordered_map<std::string, TextModule*> textModules;
  std::atomic<bool>& stop;  // Esc was pressed, or a reader failed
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
  void AddUnpacked(const TextModule& t, int32_t number);
  const TextModule* NamedModule(const std::string& field, OpenModule*& open);
  void AddLines(std::string_view text, bool sections);
  void AddWords(std::string_view text, uint32_t languages);
  // Cuts `text` into words of the cheat being read, in the given languages.
  void Cut(std::string_view text, uint32_t languages) {
    s_.cutter.Cut(text, [&](const char* padded) {
      Pending& p = pending_.emplace_back();
      std::memcpy(p.padded, padded, modules::kMaxWordBytes);
      p.value = (place_++ << 2) | languages;
    });
  }
  // Looks the cut words up and adds them to the chunk's words, as words of the
  // chunk's last cheat.
  void LookUp();
  // Sorts the chunk's words by word and writes each word's postings into
  // `out`, one word after another.
  void EncodeChunk(ChunkWords& out);
  static bool IsWordField(size_t k) {
    using state::CheatRow;
    const auto field = state::kCheatRowLines[k];
    return field == &CheatRow::titleGerman || field == &CheatRow::titleEnglish ||
           field == &CheatRow::descriptionGerman || field == &CheatRow::descriptionEnglish;
  }
  void Translate(std::string& text) const {
    for (char& ch : text) ch = s_.translated[static_cast<uint8_t>(ch)];
  }

  Shared& s_;
  ReaderWords& kept_;
  unsigned number_ = 0;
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
  // A word of the chunk: its number, its cheat in the chunk, and its place.
  struct Token {
    uint32_t word, cheat;
    uint32_t value;  // place << 2 | languages
  };
  std::vector<Token> tokens_, sorted_;  // in the order read; by word
  std::vector<uint32_t> counts_;        // by word number: its tokens in the chunk
  std::vector<uint32_t> chunkWords_;    // the words of the chunk, each once, as first met
  std::vector<uint32_t> partNext_;      // by part: where the chunk's next slice goes
  uint32_t place_ = 0;
  std::string spare_;   // a text that does not fit in a window
  std::string packed_;  // a packed text, wiped after use
};

}  // namespace zub::database::text_index_build
