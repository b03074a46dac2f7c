// Building the index of the cheats' words: the entries of the index module and
// of the user modules, each game's cheat list once, and per cheat its titles,
// descriptions and text (stored in its module, or packed in the archive part and
// unpacked by the extractor) cut into folded words with their places.
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <unordered_map>

#include "platform/ascii_text.h"
#include "console/console.h"
#include "location/file_location.h"
#include "state/index_record.h"
#include "console/key_codes.h"
#include "location/long_names.h"
#include "database/cheat_text_index.h"
#include "database/index_cache.h"
#include "modules/cheat_words.h"
#include "modules/module_file.h"
#include "modules/open_cheat.h"
#include "modules/open_cheat_parts.h"
#include "modules/packed_member.h"
#include "platform/files.h"

namespace zub::database {
namespace {

namespace ti = text_index;
namespace rec = state::record;

constexpr size_t kWindowBytes = size_t{1} << 18;
constexpr int64_t kMaxTextBytes = int64_t{1} << 20;
constexpr int kMaxGroups = 101;
constexpr int kBarWidth = 30;
constexpr int64_t kRecordsPerRead = 512;
constexpr uint32_t kBothLanguages = ti::kEnglish | ti::kGerman;

// Reads lines of a module through a window that moves on with the reads, so the
// cheat lists, read in file order, cost one read per window.
class WindowReader {
 public:
  explicit WindowReader(platform::File& file) : file_(file), size_(file.Size()) {}

  // The line at `at` without its end (CR LF, a lone LF or a lone CR); `at` moves
  // past it. False at the end of the file.
  bool Line(int64_t& at, std::string& line) {
    line.clear();
    if (at < 0 || at >= size_) return false;
    for (;;) {
      if (!Fill(at)) return true;
      const char* from = buffer_.data() + (at - start_);
      const char* to = buffer_.data() + buffer_.size();
      const auto* cr =
          static_cast<const char*>(std::memchr(from, '\r', static_cast<size_t>(to - from)));
      const char* limit = cr ? cr : to;
      const auto* lf =
          static_cast<const char*>(std::memchr(from, '\n', static_cast<size_t>(limit - from)));
      const char* end = lf ? lf : limit;
      line.append(from, end);
      at += end - from;
      if (end == to) continue;
      ++at;
      if (*end == '\r' && Fill(at) && buffer_[static_cast<size_t>(at - start_)] == '\n') ++at;
      return true;
    }
  }

  // The bytes from `from` up to `to`, or to the end of the file: in the window
  // when they fit in one, else copied into `spare`.
  std::string_view View(int64_t from, int64_t to, std::string& spare) {
    to = std::min(to, size_);
    if (from >= to) return {};
    if (to - from <= static_cast<int64_t>(kWindowBytes)) {
      if (from < start_ || to > start_ + static_cast<int64_t>(buffer_.size())) Load(from);
      if (from >= start_ && to <= start_ + static_cast<int64_t>(buffer_.size()))
        return {buffer_.data() + (from - start_), static_cast<size_t>(to - from)};
    }
    spare = Bytes(from, to);
    return spare;
  }

  // The bytes from `from` up to `to`, or to the end of the file.
  std::string Bytes(int64_t from, int64_t to) {
    std::string bytes;
    for (int64_t at = from; at < to && Fill(at);) {
      const auto begin = static_cast<size_t>(at - start_);
      const size_t n = std::min(buffer_.size() - begin, static_cast<size_t>(to - at));
      bytes.append(buffer_.data() + begin, n);
      at += static_cast<int64_t>(n);
    }
    return bytes;
  }

 private:
  bool Fill(int64_t at) {
    if (at >= start_ && at < start_ + static_cast<int64_t>(buffer_.size())) return true;
    return Load(at);
  }
  bool Load(int64_t at) {
    if (at >= size_) return false;
    buffer_.resize(static_cast<size_t>(std::min<int64_t>(kWindowBytes, size_ - at)));
    buffer_.resize(file_.ReadAt(at, buffer_.data(), buffer_.size()));
    start_ = at;
    return !buffer_.empty();
  }

  platform::File& file_;
  int64_t size_;
  int64_t start_ = 0;
  std::vector<char> buffer_;
};

struct MemberPlace {
  int32_t position = 0;
  int32_t size = 0;
};

// Names numbered in the order they were first added, found through an open
// addressing table: the words of all chunks, each chunk's words looked up once.
class NameTable {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  // The number of `name`, added when it is new.
  uint32_t Add(std::string_view name) {
    if (const uint32_t found = Find(name); found != kNone) return found;
    names_.emplace_back(name);
    const auto index = static_cast<uint32_t>(names_.size() - 1);
    if (names_.size() * 2 > slots_.size()) Grow();
    else Insert(index);
    return index;
  }
  uint32_t Find(std::string_view name) const {
    if (slots_.empty()) return kNone;
    for (size_t k = Hash(name) & (slots_.size() - 1);; k = (k + 1) & (slots_.size() - 1)) {
      if (slots_[k] == kNone) return kNone;
      if (names_[slots_[k]] == name) return slots_[k];
    }
  }
  size_t Size() const { return names_.size(); }
  const std::string& Name(uint32_t index) const { return names_[index]; }
  std::string& Name(uint32_t index) { return names_[index]; }

 private:
  static size_t Hash(std::string_view name) {
    uint64_t h = 1469598103934665603ull;
    for (char ch : name) h = (h ^ static_cast<uint8_t>(ch)) * 1099511628211ull;
    return static_cast<size_t>(h ^ (h >> 29));
  }
  void Insert(uint32_t index) {
    size_t k = Hash(names_[index]) & (slots_.size() - 1);
    while (slots_[k] != kNone) k = (k + 1) & (slots_.size() - 1);
    slots_[k] = index;
  }
  void Grow() {
    slots_.assign(std::max<size_t>(64, slots_.size() * 2), kNone);
    for (uint32_t k = 0; k < names_.size(); ++k) Insert(k);
  }

  std::vector<std::string> names_;
  std::vector<uint32_t> slots_;
};

// Runs work(0) to work(n - 1) on n threads, the calling one among them.
template <typename Work>
void OnThreads(unsigned n, Work&& work) {
  std::vector<std::thread> pool;
  for (unsigned k = 1; k < n; ++k) pool.emplace_back([&work, k] { work(k); });
  work(0);
  for (std::thread& t : pool) t.join();
}

// Sorts values that are mostly in order already: the few that come after a
// bigger one are taken out, sorted and merged back.
void SortMostlySorted(std::vector<int64_t>& values) {
  if (std::is_sorted(values.begin(), values.end())) return;
  std::vector<int64_t> late;
  size_t kept = 0;
  for (const int64_t v : values) {
    if (kept > 0 && v < values[kept - 1]) late.push_back(v);
    else values[kept++] = v;
  }
  values.resize(kept);
  std::sort(late.begin(), late.end());
  std::vector<int64_t> merged(values.size() + late.size());
  std::merge(values.begin(), values.end(), late.begin(), late.end(), merged.begin());
  values = std::move(merged);
}

// The members of a module by name, in lower case, found in the directory's own
// bytes (names folded in place). The first of a name counts, as a lookup of the
// directory finds it; a marked name ("\xE1x") also counts as "x". A big
// directory is read and its table made on several threads: each thread folds a
// run of entries, then keeps the names whose hashes fall in its share of the
// table, in directory order.
class MemberTable {
 public:
  // The directory's entries, 32 bytes each; names count from entry `from` on
  // (the one after the module magic).
  void Build(std::vector<uint8_t> bytes, size_t from, unsigned threads) {
    bytes_ = std::move(bytes);
    count_ = bytes_.size() / modules::kDirectoryEntrySize;
    from_ = std::min(from, count_);
    first_.assign(count_, 0);
    threads = std::clamp(threads, 1u, 64u);
    // Per entry: its hash, and the share it goes to (kMarked added for a marked
    // name, kNone for none), so the shares' scans read a few bytes an entry.
    constexpr uint8_t kMarked = 0x80, kNone = 0xFF;
    std::vector<uint32_t> hashes(count_);
    std::vector<uint8_t> shares(count_, kNone);
    OnThreads(threads, [&](unsigned t) {
      for (size_t k = count_ * t / threads; k < count_ * (t + 1) / threads; ++k) {
        uint8_t* name = Entry(k) + 1;
        const size_t length = std::min<size_t>(Entry(k)[0], modules::kMemberNameWidth);
        for (size_t i = 0; i < length; ++i) name[i] = platform::FoldAZ(name[i]);
        hashes[k] = Hash(Name(k));
        if (k >= from_ && length > 0)
          shares[k] = static_cast<uint8_t>(
              hashes[k] % threads |
              (name[0] == static_cast<uint8_t>(modules::kMarkedNamePrefix) ? kMarked : 0));
      }
    });
    parts_.assign(threads, {});
    OnThreads(threads, [&](unsigned t) {
      // The names of this share, a marked one twice, in directory order.
      auto visit = [&](auto&& key) {
        for (size_t k = from_; k < count_; ++k) {
          const uint8_t share = shares[k];
          if (share == kNone) continue;
          if (share & kMarked) {
            const std::string_view bare = Name(k).substr(1);
            const uint32_t hash = Hash(bare);
            if (hash % threads == t) key(bare, hash, k << 1 | 1);
          }
          if (static_cast<unsigned>(share & ~kMarked & 0xFF) == t) key(Name(k), hashes[k], k << 1);
        }
      };
      size_t keys = 0;
      visit([&keys](std::string_view, uint32_t, size_t) { ++keys; });
      std::vector<uint64_t>& slots = parts_[t];
      size_t size = 64;
      while (size < keys * 2 + 2) size *= 2;
      slots.assign(size, 0);
      visit([&](std::string_view key, uint32_t hash, size_t value) {
        if (Insert(slots, key, hash, value) && (value & 1) == 0) first_[value >> 1] = 1;
      });
    });
  }

  // Cheats mostly name the members in directory order, so the entry after the
  // last found (`last`, the reader's own) is tried first.
  std::optional<MemberPlace> Find(std::string_view name, size_t& last) const {
    if (parts_.empty()) return std::nullopt;
    size_t k = last + 1;
    if (k >= count_ || !first_[k] || Name(k) != name) {
      const uint32_t hash = Hash(name);
      const std::vector<uint64_t>& slots = parts_[hash % parts_.size()];
      const size_t mask = slots.size() - 1;
      for (size_t at = (hash ^ hash >> 15) & mask;; at = (at + 1) & mask) {
        const uint64_t slot = slots[at];
        if (slot == 0) return std::nullopt;
        if (static_cast<uint32_t>(slot >> 32) == hash && KeyOf(slot) == name) {
          k = (static_cast<uint32_t>(slot) - 1) >> 1;
          break;
        }
      }
    }
    last = k;
    const uint8_t* e = Entry(k);
    return MemberPlace{LoadInt32(e + 24), LoadInt32(e + 28)};
  }

  int32_t Position(size_t k) const { return LoadInt32(Entry(k) + 24); }
  std::string_view Name(size_t k) const {
    const uint8_t* e = Entry(k);
    return {reinterpret_cast<const char*>(e + 1),
            std::min<size_t>(e[0], modules::kMemberNameWidth)};
  }
  static int32_t LoadInt32(const uint8_t* p) {
    return static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
  }

 private:
  static uint32_t Hash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char ch : name) h = (h ^ static_cast<uint8_t>(ch)) * 16777619u;
    return h;
  }
  // The name a slot stands for: its entry's, without the mark when the low bit says so.
  std::string_view KeyOf(uint64_t slot) const {
    const auto value = static_cast<uint32_t>(slot) - 1;
    return Name(value >> 1).substr(value & 1);
  }
  // Adds the key unless it is there already; true when added.
  bool Insert(std::vector<uint64_t>& slots, std::string_view key, uint32_t hash,
              size_t value) const {
    const size_t mask = slots.size() - 1;
    for (size_t at = (hash ^ hash >> 15) & mask;; at = (at + 1) & mask) {
      const uint64_t slot = slots[at];
      if (slot == 0) {
        slots[at] = uint64_t{hash} << 32 | (value + 1);
        return true;
      }
      if (static_cast<uint32_t>(slot >> 32) == hash && KeyOf(slot) == key) return false;
    }
  }
  uint8_t* Entry(size_t k) { return bytes_.data() + k * modules::kDirectoryEntrySize; }
  const uint8_t* Entry(size_t k) const { return bytes_.data() + k * modules::kDirectoryEntrySize; }

  std::vector<uint8_t> bytes_;  // the directory
  size_t count_ = 0, from_ = 0;
  std::vector<uint8_t> first_;                // per entry: whether it is the first of its name
  std::vector<std::vector<uint64_t>> parts_;  // hash << 32 | (entry << 1 | marked) + 1
};

// A module that cheats take their texts from: its members by name and where
// the stored ones end. Read-only once loaded; every reader opens the file itself.
struct TextModule {
  std::string path;
  bool present = false;  // the file could be opened
  int64_t size = 0;
  MemberTable members;
  std::vector<int64_t> starts;  // every member's first byte, sorted
  int64_t directoryStart = 0;
};

constexpr size_t kEntriesPerThread = 32768;

std::unique_ptr<TextModule> LoadTextModule(const platform::DriveMap& drives,
                                           const std::string& path, unsigned threads) {
  auto t = std::make_unique<TextModule>();
  t->path = path;
  if (path.empty()) return t;
  auto file = platform::File::Open(drives, path, platform::OpenMode::ReadBinary);
  if (!file) return t;
  t->present = true;
  t->size = file->Size();
  t->directoryStart = t->size;
  bool any = false;
  modules::VisitDirectory(*file, [&](const modules::DirectoryEntry& e) {
    t->directoryStart = e.offset;
    any = true;
    return true;
  });
  if (!any) return t;
  // Every complete entry from the directory's start to the end of the file.
  constexpr auto kEntry = static_cast<int64_t>(modules::kDirectoryEntrySize);
  std::vector<uint8_t> bytes(static_cast<size_t>((t->size - t->directoryStart) / kEntry * kEntry));
  bytes.resize(file->ReadAt(t->directoryStart, bytes.data(), bytes.size()) / kEntry * kEntry);
  const size_t count = bytes.size() / kEntry;
  size_t magic = count;
  for (size_t k = 0; k < count && magic == count; ++k) {
    const uint8_t* e = bytes.data() + k * kEntry;
    const std::string_view name(reinterpret_cast<const char*>(e + 1),
                                std::min<size_t>(e[0], modules::kMemberNameWidth));
    if (modules::IsModuleMagic(name)) magic = k;
  }
  threads = static_cast<unsigned>(std::clamp<size_t>(count / kEntriesPerThread, 1, threads));
  t->members.Build(std::move(bytes), magic + 1, threads);
  // Every member's first byte, taken from runs of entries on the same threads.
  std::vector<std::vector<int64_t>> runs(threads);
  OnThreads(threads, [&](unsigned r) {
    for (size_t k = count * r / threads; k < count * (r + 1) / threads; ++k) {
      const int32_t position = t->members.Position(k);
      const int64_t start = t->members.Name(k) == "index"
                                ? int64_t{position} * state::kIndexRecordSize
                                : int64_t{position};
      if (start > 0) runs[r].push_back(start);
    }
  });
  t->starts.reserve(count);
  for (const std::vector<int64_t>& run : runs)
    t->starts.insert(t->starts.end(), run.begin(), run.end());
  SortMostlySorted(t->starts);
  return t;
}

// A module as one reader reads it: its own file handle and window, and where
// its last lookups ended.
struct OpenModule {
  std::optional<platform::File> file;
  std::optional<WindowReader> reader;
  size_t lastMember = SIZE_MAX;
  size_t nextStart = 0;
};

// The bytes of a member stored as it is: up to the next member, the directory
// or the length its size field gives, whichever comes first, without the zero
// bytes that pad the directory's start.
std::string_view StoredText(const TextModule& t, OpenModule& open, const MemberPlace& place,
                            std::string& spare) {
  const int64_t p = place.position;
  int64_t end = t.directoryStart;
  // Texts are mostly read in file order: the start after the last one is tried first.
  size_t next = open.nextStart;
  if (next >= t.starts.size() || t.starts[next] <= p || (next > 0 && t.starts[next - 1] > p))
    next = static_cast<size_t>(std::upper_bound(t.starts.begin(), t.starts.end(), p) -
                               t.starts.begin());
  open.nextStart = next + 1;
  if (next < t.starts.size()) end = std::min(end, t.starts[next]);
  if (place.size > 0) end = std::min(end, p + place.size);
  end = std::min(end, p + kMaxTextBytes);
  if (end <= p) return {};
  const std::string_view bytes = open.reader->View(p, end, spare);
  const size_t last = bytes.find_last_not_of('\0');
  return bytes.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

// The file name without its directories.
std::string BareName(const std::string& path) {
  const size_t slash = path.find_last_of("\\/:");
  return platform::LowerAZ(slash == std::string::npos ? path : path.substr(slash + 1));
}

void PutVarint(std::string& out, uint64_t value) {
  char buffer[10];
  size_t n = 0;
  for (; value >= 0x80; value >>= 7) buffer[n++] = static_cast<char>((value & 0x7F) | 0x80);
  buffer[n++] = static_cast<char>(value);
  out.append(buffer, n);
}

// The words of a chunk, numbered in the order they were first added. Every word
// of every text is looked up, by the hash its reader works out as it folds the
// characters; a slot holds the word itself beside its number and part of its
// hash, so a lookup reads one slot and compares bytes only when the hashes agree.
class WordTable {
 public:
  static constexpr uint64_t kHashStart = 1469598103934665603ull;
  static uint64_t HashStep(uint64_t hash, char byte) {
    return (hash ^ static_cast<uint8_t>(byte)) * 1099511628211ull;
  }

  // `padded` is the word with zero bytes after it up to kMaxWordBytes.
  uint32_t Add(std::string_view word, const char* padded, uint64_t hash) {
    if (names_.size() * 2 >= slots_.size()) Grow();
    const auto tag = static_cast<uint32_t>(hash >> 32);
    for (size_t k = Slot(hash);; k = (k + 1) & (slots_.size() - 1)) {
      Entry& slot = slots_[k];
      if (slot.id == 0) {
        names_.emplace_back(word);
        hashes_.push_back(hash);
        std::memcpy(slot.word, padded, modules::kMaxWordBytes);
        slot.tag = tag;
        slot.id = static_cast<uint32_t>(names_.size());
        return slot.id - 1;
      }
      if (slot.tag == tag && std::memcmp(slot.word, padded, modules::kMaxWordBytes) == 0)
        return slot.id - 1;
    }
  }
  uint32_t Size() const { return static_cast<uint32_t>(names_.size()); }
  const std::string& Name(uint32_t id) const { return names_[id]; }

 private:
  struct alignas(32) Entry {
    char word[modules::kMaxWordBytes];
    uint32_t tag;
    uint32_t id;  // number + 1; 0 for a free slot
  };
  size_t Slot(uint64_t hash) const {
    return static_cast<size_t>(hash ^ (hash >> 29)) & (slots_.size() - 1);
  }
  void Grow() {
    std::vector<Entry> old = std::move(slots_);
    slots_.assign(std::max<size_t>(1024, old.size() * 2), Entry{});
    for (const Entry& e : old) {
      if (e.id == 0) continue;
      size_t k = Slot(hashes_[e.id - 1]);
      while (slots_[k].id != 0) k = (k + 1) & (slots_.size() - 1);
      slots_[k] = e;
    }
  }

  std::vector<std::string> names_;
  std::vector<uint64_t> hashes_;
  std::vector<Entry> slots_;
};

// A run of cheat lists of one module, read as one piece of work.
struct Chunk {
  uint16_t module = 0;
  const TextModule* source = nullptr;
  const std::pair<int32_t, int>* begin = nullptr;  // (list position, cheats)
  const std::pair<int32_t, int>* end = nullptr;
};

// What a chunk gives: its cheats, numbered from 0, and per word its postings
// without the first cheat's step, which the merge writes once it knows the
// chunk's first cheat number and the word's last cheat before it.
struct ChunkWords {
  // Bytes in pieces taken from one pool of large blocks: a word's bytes grow by
  // pieces of twice the size of the last, never copied, and the whole chunk's
  // bytes are given back at once.
  struct Piece {
    Piece* next;
    uint32_t size, capacity;
    char* data() { return reinterpret_cast<char*>(this + 1); }
    const char* data() const { return reinterpret_cast<const char*>(this + 1); }
  };
  class Pool {
   public:
    Piece* New(size_t capacity) {
      const size_t bytes = (sizeof(Piece) + capacity + alignof(Piece) - 1) & ~(alignof(Piece) - 1);
      if (left_ < bytes) {
        const size_t block = std::max(kBlockBytes, bytes);
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(block));
        free_ = blocks_.back().get();
        left_ = block;
      }
      auto* piece = new (free_) Piece{nullptr, 0, static_cast<uint32_t>(capacity)};
      free_ += bytes;
      left_ -= bytes;
      return piece;
    }

   private:
    static constexpr size_t kBlockBytes = size_t{1} << 20;
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* free_ = nullptr;
    size_t left_ = 0;
  };
  // A word's postings in the chunk.
  struct List {
    Piece* head = nullptr;
    Piece* tail = nullptr;
    uint32_t used = 0, capacity = 0;  // of the last piece
    uint32_t first = 0, last = 0;
    bool firstSingle = false;  // the first cheat holds the word once
    // Room for n bytes after the last written.
    char* Room(Pool& pool, size_t n) {
      if (capacity - used < n) {
        if (tail) tail->size = used;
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
    size_t Size() const {
      size_t n = 0;
      Pieces([&n](const char*, size_t size) { n += size; });
      return n;
    }
  };
  std::vector<ti::IndexedCheat> cheats;
  WordTable words;
  std::vector<List> lists;
  Pool pool;
};

// What every reader shares: the settings, the machine (one reader at a time
// uses it) and the modules loaded so far.
class Shared {
 public:
  Shared(platform::Machine& machineIn, state::Cycle& cycleIn, unsigned threadsIn)
      : m(machineIn),
        c(cycleIn),
        threads(threadsIn),
        longNames(location::LongNamesAvailable(m, c) == 1) {
    // The eight substitutions of TranslateText as one table, applied in one
    // pass; words are folded from the translated characters straight away.
    for (int ch = 0; ch < 256; ++ch) {
      std::string one(1, static_cast<char>(ch));
      modules::TranslateText(cycleIn, one);
      translated[static_cast<size_t>(ch)] = one[0];
      folded[static_cast<size_t>(ch)] = modules::FoldedCharacters()[static_cast<uint8_t>(one[0])];
    }
  }
  // The module at `path`, loaded the first time; the caller holds `machine`.
  TextModule& ModuleAt(const std::string& path) {
    std::unique_ptr<TextModule>& module = byPath[path];
    if (!module) module = LoadTextModule(m.drives, path, threads);
    return *module;
  }
  // The module a cheat names (lower case, with its extension).
  TextModule& TextModuleNamed(const std::string& key, const std::string& name) {
    std::lock_guard<std::mutex> lock(machine);
    auto found = textModules.find(key);
    if (found == textModules.end())
      found = textModules.emplace(key, &ModuleAt(location::LocateFile(m, c, name))).first;
    return *found->second;
  }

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
  explicit ChunkReader(Shared& s) : s_(s) {}
  void Read(const Chunk& chunk, ChunkWords& out);

 private:
  OpenModule& Open(const TextModule& t) {
    std::unique_ptr<OpenModule>& open = open_[&t];
    if (!open) {
      open = std::make_unique<OpenModule>();
      open->file = platform::File::Open(s_.m.drives, t.path, platform::OpenMode::ReadBinary);
      if (open->file) open->reader.emplace(*open->file);
    }
    return *open;
  }
  void AddCheat(const state::CheatRow& f, uint16_t module, int number, int32_t position);
  void AddText(const state::CheatRow& f);
  const TextModule* NamedModule(const std::string& field, OpenModule*& open);
  void AddLines(std::string_view text, bool sections);
  void AddWords(std::string_view text, uint32_t languages);
  // Calls token(word, hash) for each folded word of `text`, as VisitWords cuts them.
  template <typename Token>
  void Words(std::string_view text, Token&& token) const {
    // Zero bytes after the word, for the table's comparison of whole words.
    char word[modules::kMaxWordBytes + 8] = {};
    size_t length = 0;
    uint64_t hash = WordTable::kHashStart;
    for (const char ch : text) {
      const modules::FoldedChar& f = s_.folded[static_cast<uint8_t>(ch)];
      if (f.length) {
        if (length < modules::kMaxWordBytes) {
          word[length] = f.bytes[0];
          hash = WordTable::HashStep(hash, f.bytes[0]);
          if (f.length == 2) {
            word[length + 1] = f.bytes[1];
            if (length + 1 < modules::kMaxWordBytes) hash = WordTable::HashStep(hash, f.bytes[1]);
          }
          length += f.length;
        }
        continue;
      }
      if (length == 0) continue;
      token(std::string_view(word, std::min(length, modules::kMaxWordBytes)), word, hash);
      std::memset(word, 0, std::min(length, modules::kMaxWordBytes + 1));
      length = 0;
      hash = WordTable::kHashStart;
    }
    if (length) token(std::string_view(word, std::min(length, modules::kMaxWordBytes)), word, hash);
  }
  // The places of the cheat being read are chained by word, in the order they come.
  void Token(std::string_view word, const char* padded, uint64_t hash, uint32_t languages) {
    const uint32_t id = out_->words.Add(word, padded, hash);
    if (id == out_->lists.size()) {
      out_->lists.emplace_back();
      chains_.push_back({kNoChain, 0});
    }
    Chain& chain = chains_[id];
    const auto at = static_cast<uint32_t>(places_.size());
    places_.push_back({(place_++ << 2) | languages, kNoChain});
    if (chain.first == kNoChain) {
      chain.first = at;
      touched_.push_back(id);
    } else {
      places_[chain.last].next = at;
    }
    chain.last = at;
  }
  void FlushCheat(uint32_t cheat);
  static bool IsWordField(size_t k) { return k == 2 || k == 3 || k == 7 || k == 8; }
  void Translate(std::string& text) const {
    for (char& ch : text) ch = s_.translated[static_cast<uint8_t>(ch)];
  }

  Shared& s_;
  ChunkWords* out_ = nullptr;
  std::unordered_map<const TextModule*, std::unique_ptr<OpenModule>> open_;
  std::unordered_map<std::string, TextModule*> textModules_;  // this reader's lookups
  // The last module field looked up, and what it gave.
  bool named_ = false;
  std::string namedField_;
  const TextModule* namedModule_ = nullptr;
  OpenModule* namedOpen_ = nullptr;
  struct Place {
    uint32_t value;  // place << 2 | languages
    uint32_t next;   // the word's next place in the cheat
  };
  static constexpr uint32_t kNoChain = UINT32_MAX;
  struct Chain {
    uint32_t first, last;  // in places_
  };
  std::vector<Place> places_;      // of the cheat being read
  std::vector<uint32_t> touched_;  // its words, each once
  std::vector<Chain> chains_;      // per word of the chunk: its places in the cheat
  uint32_t place_ = 0;
  std::string spare_;  // a text that does not fit in a window
};

void ChunkReader::AddWords(std::string_view text, uint32_t languages) {
  Words(text, [&](std::string_view word, const char* padded, uint64_t hash) {
    Token(word, padded, hash, languages);
  });
  ++place_;  // a phrase does not run from one field or section into the next
}

// Text lines; with sections, "~E" and "~G" lines start English or German
// sections and "~M" and "~B" sections of both, as the viewer cuts them.
void ChunkReader::AddLines(std::string_view text, bool sections) {
  uint32_t languages = kBothLanguages;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = at;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    const std::string_view line = text.substr(at, end - at);
    at = end + (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
    if (sections && line.size() == 2 && line[0] == '~') {
      const char letter = static_cast<char>(platform::FoldAZ(static_cast<uint8_t>(line[1])) - 32);
      if (letter == 'E' || letter == 'G' || letter == 'M' || letter == 'B') {
        ++place_;
        languages = letter == 'E' ? ti::kEnglish : letter == 'G' ? ti::kGerman : kBothLanguages;
        continue;
      }
    }
    Words(line, [&](std::string_view word, const char* padded, uint64_t hash) {
      Token(word, padded, hash, languages);
    });
  }
  ++place_;
}

// The module a cheat's first field names, opened by this reader; nothing when
// it names none that can be read. Cheats mostly name the module of the one before.
const TextModule* ChunkReader::NamedModule(const std::string& field, OpenModule*& open) {
  if (named_ && field == namedField_) {
    open = namedOpen_;
    return namedModule_;
  }
  named_ = true;
  namedField_ = field;
  namedModule_ = nullptr;
  namedOpen_ = open = nullptr;
  std::string moduleName = field;
  if (moduleName.empty()) return nullptr;
  if (moduleName.find('.') == std::string::npos) moduleName += ".ZBM";
  // A name that could lead out of the search directories, or that no DOS file
  // has, is looked for nowhere, as the cheat opener does.
  if (!modules::open_cheat::IsPlainModuleName(moduleName, s_.longNames)) return nullptr;
  std::string key = platform::LowerAZ(moduleName);
  auto found = textModules_.find(key);
  if (found == textModules_.end()) {
    TextModule* named = &s_.TextModuleNamed(key, moduleName);
    found = textModules_.emplace(std::move(key), named).first;
  }
  const TextModule& t = *found->second;
  if (!t.present) return nullptr;
  OpenModule& opened = Open(t);
  if (!opened.file) return nullptr;
  namedOpen_ = open = &opened;
  return namedModule_ = &t;
}

void ChunkReader::AddText(const state::CheatRow& f) {
  OpenModule* opened = nullptr;
  const TextModule* named = NamedModule(f[0], opened);
  if (!named) return;
  const TextModule& t = *named;
  OpenModule& open = *opened;
  const std::string dataName = platform::LowerAZ(platform::TrimBlanks(f[1]));
  if (dataName.empty()) {
    // The whole module file is the text, unfiltered.
    std::string bytes(static_cast<size_t>(std::min(t.size, kMaxTextBytes)), '\0');
    bytes.resize(open.file->ReadAt(0, bytes.data(), bytes.size()));
    AddLines(bytes, false);
    return;
  }
  const std::optional<MemberPlace> member = t.members.Find(dataName, open.lastMember);
  if (!member) return;
  const MemberPlace place = *member;
  if (place.position >= 1) return AddLines(StoredText(t, open, place, spare_), true);
  if (place.position != modules::kPackedMember || place.size < 0) return;
  std::optional<std::string> bytes;
  {
    std::lock_guard<std::mutex> lock(s_.machine);
    const std::string unpacked = modules::UnpackMember(s_.m, s_.c, t.path, place.size);
    bytes = platform::ReadWholeFile(s_.m.drives, unpacked);
    location::DeleteIfExists(s_.m.drives, unpacked);
  }
  if (bytes) {
    AddLines(*bytes, true);
    std::fill(bytes->begin(), bytes->end(), '\0');
  }
}

// Titles and descriptions count in their own language, and in the other one too
// when that one is missing (the cheat list then shows them in its place).
void ChunkReader::AddCheat(const state::CheatRow& f, uint16_t module, int number,
                           int32_t position) {
  const std::string letter = platform::UpperAZ(f[6].substr(0, 1));
  uint8_t listed = 0;
  if (letter == "E") listed = ti::kEnglish;
  if (letter == "G") listed = ti::kGerman;
  if (letter == "B" || letter == "M") listed = kBothLanguages;
  out_->cheats.push_back({module, static_cast<uint8_t>(number), listed, position});
  for (int english : {3, 8}) {
    const int german = english - 1;
    AddWords(f[english], ti::kEnglish | (f[german].empty() ? ti::kGerman : 0u));
    AddWords(f[german], ti::kGerman | (f[english].empty() ? ti::kEnglish : 0u));
  }
  const int type = modules::CheatTypeNumber(f[4]);
  if (type == modules::kTextCheat || type == modules::kNoteCheat ||
      type == modules::kScrollingCheat)
    AddText(f);
  FlushCheat(static_cast<uint32_t>(out_->cheats.size() - 1));
}

// Appends a varint; `out` has room for it.
inline char* PutVarintAt(char* out, uint64_t value) {
  for (; value >= 0x80; value >>= 7) *out++ = static_cast<char>((value & 0x7F) | 0x80);
  *out++ = static_cast<char>(value);
  return out;
}

void ChunkReader::FlushCheat(uint32_t cheat) {
  for (const uint32_t word : touched_) {
    ChunkWords::List& list = out_->lists[word];
    Chain& chain = chains_[word];
    size_t count = 0;
    for (uint32_t k = chain.first; k != kNoChain; k = places_[k].next) ++count;
    const bool any = !list.Empty();
    char* at = list.Room(out_->pool, 10 * (count + 2));
    // A single place is told by the step's low bit instead of a count.
    const uint64_t single = count == 1 ? 1 : 0;
    if (any) {
      at = PutVarintAt(at, uint64_t{cheat - list.last} << 1 | single);
    } else {
      list.first = cheat;
      list.firstSingle = single != 0;
    }
    list.last = cheat;
    if (!single) at = PutVarintAt(at, count);
    uint32_t previous = 0;
    for (uint32_t k = chain.first; k != kNoChain; k = places_[k].next) {
      const uint32_t value = places_[k].value;
      const uint32_t place = value >> 2;
      at = PutVarintAt(at, (uint64_t{place - previous} << 2) | (value & 3));
      previous = place;
    }
    list.EndAt(at);
    chain.first = kNoChain;
  }
  touched_.clear();
  places_.clear();
  place_ = 0;
}

void ChunkReader::Read(const Chunk& chunk, ChunkWords& out) {
  out_ = &out;
  chains_.clear();
  OpenModule& open = Open(*chunk.source);
  if (!open.file) return;
  WindowReader reader(*open.file);  // the cheat lists; texts are read through their own window
  state::CheatRow fields;
  int64_t listsRead = 0;
  for (const auto* list = chunk.begin; list != chunk.end && !s_.stop; ++list) {
    const auto [position, count] = *list;
    int64_t line = position - 2;
    const int groups = std::clamp(count, 1, kMaxGroups);
    for (int g = 0; g < groups; ++g) {
      bool complete = true;
      for (size_t k = 0; k < fields.size(); ++k) {
        complete = complete && reader.Line(line, fields[k]);
        // The titles and descriptions are translated as their words are folded.
        if (!IsWordField(k)) Translate(fields[k]);
      }
      if (!complete) break;
      AddCheat(fields, chunk.module, g, position);
    }
    if (++listsRead % 64 == 0) s_.listsDone += 64;
  }
  s_.listsDone += listsRead % 64;
  out_ = nullptr;
}

class Builder {
 public:
  Builder(platform::Machine& m, state::Cycle& c, const CheatTextIndexBuild& how)
      : s_(m, c, ThreadsFor(how)), how_(how) {}

  void CountRecords(const std::string& path);
  // Gathers the cheat lists of one module; false when Esc stopped the build.
  bool AddModule(const std::string& path, uint16_t number);
  // Reads every cheat list gathered; false when Esc stopped the build.
  bool ReadLists();
  ti::IndexContents Finish(const std::string& indexModulePath);

 private:
  // `records` more entries gathered; false when Esc was pressed.
  bool Progress(int64_t records);
  void ShowBar(int filled);
  static unsigned ThreadsFor(const CheatTextIndexBuild& how) {
    return how.threads > 0 ? static_cast<unsigned>(how.threads)
                           : std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
  }
  unsigned Threads() const { return ThreadsFor(how_); }
  bool EscPressed() {
    std::lock_guard<std::mutex> lock(s_.machine);
    return console::KeyCode(console::ReadKeyNoWait(s_.m)) == console::key::kEsc;
  }

  Shared s_;
  CheatTextIndexBuild how_;
  // Each module's cheat lists, in file order, and the pieces of work cut from them.
  std::deque<std::vector<std::pair<int32_t, int>>> lists_;
  std::vector<Chunk> chunks_;
  std::vector<ChunkWords> results_;
  int64_t total_ = 0, done_ = 0, listCount_ = 0;
  int shown_ = -1;
  int row_ = 0, column_ = 0;
};

// The bar fills as the entries are gathered (its first tenth) and as their
// cheat lists are read.
void Builder::ShowBar(int filled) {
  if (filled == shown_) return;
  std::lock_guard<std::mutex> lock(s_.machine);
  if (shown_ < 0) {
    row_ = console::CursorRow(s_.m);
    column_ = console::CursorColumn(s_.m);
  }
  shown_ = filled;
  filled = std::min(filled, kBarWidth);
  console::Locate(s_.m, row_, column_);
  console::Write(s_.m, std::string(static_cast<size_t>(filled), '\xDB') +
                           std::string(static_cast<size_t>(kBarWidth - filled), '\xB0'));
}

bool Builder::Progress(int64_t records) {
  done_ += records;
  if (EscPressed()) return false;
  constexpr int kGathered = kBarWidth / 10;
  ShowBar(total_ > 0 ? static_cast<int>(done_ * kGathered / total_) : kGathered);
  return true;
}

void Builder::CountRecords(const std::string& path) {
  if (path.empty()) return;
  size_t last = SIZE_MAX;
  const std::optional<MemberPlace> index = s_.ModuleAt(path).members.Find("index", last);
  if (index && index->position > 0) total_ += std::max(index->size, 0);
}

bool Builder::AddModule(const std::string& path, uint16_t number) {
  if (path.empty()) return true;
  const TextModule& module = s_.ModuleAt(path);
  size_t last = SIZE_MAX;
  const std::optional<MemberPlace> index = module.members.Find("index", last);
  if (!module.present || !index || index->position <= 0) return true;
  auto file = platform::File::Open(s_.m.drives, path, platform::OpenMode::ReadBinary);
  if (!file) return true;
  // Each cheat list once, in file order; games that share one share its hits
  // (the count of the first of them counts).
  std::vector<std::pair<int32_t, int>>& lists = lists_.emplace_back();
  constexpr auto kSize = static_cast<size_t>(state::kIndexRecordSize);
  std::vector<uint8_t> chunk;
  int64_t at = int64_t{index->position} * state::kIndexRecordSize;
  for (int64_t left = std::max(index->size, 0); left > 0;) {
    const int64_t want = std::min(left, kRecordsPerRead);
    chunk.resize(static_cast<size_t>(want) * kSize);
    const size_t got = file->ReadAt(at, chunk.data(), chunk.size()) / kSize;
    if (!Progress(static_cast<int64_t>(got))) return false;
    for (size_t k = 0; k < got; ++k) {
      state::IndexRecordBytes r;
      std::memcpy(r.data(), chunk.data() + k * kSize, kSize);
      const int32_t position = state::RecordInt32(r, rec::kPosition);
      if (r[rec::kInUse] == 0 || position < 2) continue;
      lists.emplace_back(position, state::RecordInt16(r, rec::kCount));
    }
    if (static_cast<int64_t>(got) < want) break;
    at += want * state::kIndexRecordSize;
    left -= want;
  }
  // Mostly in order already; a stable sort keeps the first of a position first.
  const auto byPosition = [](const auto& a, const auto& b) { return a.first < b.first; };
  if (!std::is_sorted(lists.begin(), lists.end(), byPosition))
    std::stable_sort(lists.begin(), lists.end(), byPosition);
  lists.erase(std::unique(lists.begin(), lists.end(),
                          [](const auto& a, const auto& b) { return a.first == b.first; }),
              lists.end());
  const size_t per = std::max<size_t>(how_.listsPerChunk, 1);
  for (size_t from = 0; from < lists.size(); from += per) {
    const size_t to = std::min(lists.size(), from + per);
    chunks_.push_back({number, &module, lists.data() + from, lists.data() + to});
  }
  listCount_ += static_cast<int64_t>(lists.size());
  return true;
}

// The chunks are read by several threads, each taking the next one not taken;
// the results are kept by chunk, so the index does not depend on who read what.
bool Builder::ReadLists() {
  results_.resize(chunks_.size());
  if (EscPressed()) return false;
  unsigned threads = Threads();
  threads = static_cast<unsigned>(std::min<size_t>(threads, std::max<size_t>(chunks_.size(), 1)));
  std::atomic<size_t> next{0};
  std::atomic<unsigned> running{threads};
  std::mutex doneMutex;
  std::condition_variable doneSignal;
  std::exception_ptr failure;
  std::vector<std::thread> pool;
  for (unsigned k = 0; k < threads; ++k) {
    pool.emplace_back([&] {
      try {
        ChunkReader reader(s_);
        for (size_t n; !s_.stop && (n = next++) < chunks_.size();)
          reader.Read(chunks_[n], results_[n]);
      } catch (...) {
        std::lock_guard<std::mutex> lock(doneMutex);
        if (!failure) failure = std::current_exception();
        s_.stop = true;
      }
      std::lock_guard<std::mutex> lock(doneMutex);
      if (--running == 0) doneSignal.notify_all();
    });
  }
  bool stopped = false;
  constexpr int kRead = kBarWidth - kBarWidth / 10;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(doneMutex);
      if (doneSignal.wait_for(lock, std::chrono::milliseconds(20), [&] { return running == 0; }))
        break;
    }
    ShowBar(kBarWidth / 10 +
            (listCount_ > 0 ? static_cast<int>(s_.listsDone * kRead / listCount_) : kRead));
    if (!stopped && EscPressed()) {
      stopped = true;
      s_.stop = true;
    }
  }
  for (std::thread& t : pool) t.join();
  if (failure) std::rethrow_exception(failure);
  if (stopped) return false;
  ShowBar(kBarWidth);
  return true;
}

ti::IndexContents Builder::Finish(const std::string& indexModulePath) {
  ti::IndexContents out;
  std::vector<std::string> textNames;
  for (const auto& [key, module] : s_.textModules) {
    const std::string bare = BareName(key);
    bool known = bare == BareName(s_.c.IndexModuleName);
    for (int k = 0; k < 101 && !s_.c.ModuleList[k].empty() && !known; ++k)
      known = bare == platform::LowerAZ(s_.c.ModuleList[k]);
    if (!known) textNames.push_back(key);
  }
  std::sort(textNames.begin(), textNames.end());
  out.modules = CurrentIndexModules(s_.m, s_.c, indexModulePath, textNames);
  // The chunks joined in order: cheats numbered on, each word's postings
  // continued with its first cheat's step from the word's last cheat before.
  NameTable words;
  std::vector<uint32_t> counts;                             // per word: how many chunks hold it
  std::vector<std::vector<uint32_t>> ids(results_.size());  // by chunk: its words' numbers
  for (size_t n = 0; n < results_.size(); ++n) {
    const ChunkWords& chunk = results_[n];
    out.cheats.insert(out.cheats.end(), chunk.cheats.begin(), chunk.cheats.end());
    ids[n].resize(chunk.words.Size());
    for (uint32_t k = 0; k < chunk.words.Size(); ++k) {
      const uint32_t id = ids[n][k] = words.Add(chunk.words.Name(k));
      if (id == counts.size()) counts.push_back(0);
      ++counts[id];
    }
  }
  // Per word, the chunks that hold it and its number in each, in chunk order.
  std::vector<size_t> begins(words.Size() + 1, 0);
  for (size_t id = 0; id < counts.size(); ++id) begins[id + 1] = begins[id] + counts[id];
  std::vector<std::pair<uint32_t, uint32_t>> holders(begins.back());
  std::vector<size_t> filled(begins.begin(), begins.end() - 1);
  for (size_t n = 0; n < results_.size(); ++n)
    for (uint32_t k = 0; k < ids[n].size(); ++k)
      holders[filled[ids[n][k]]++] = {static_cast<uint32_t>(n), k};
  std::vector<uint32_t> bases(results_.size() + 1, 0);
  for (size_t n = 0; n < results_.size(); ++n)
    bases[n + 1] = bases[n] + static_cast<uint32_t>(results_[n].cheats.size());
  std::vector<std::string> postings(words.Size());
  // Each word is joined on its own, so the words are shared out among threads.
  std::atomic<size_t> next{0};
  OnThreads(Threads(), [&](unsigned) {
    for (size_t id; (id = next++) < postings.size();) {
      std::string& bytes = postings[id];
      size_t total = 0;
      for (size_t h = begins[id]; h < begins[id + 1]; ++h)
        total += results_[holders[h].first].lists[holders[h].second].Size() + 5;
      bytes.reserve(total);
      uint32_t last = 0;
      for (size_t h = begins[id]; h < begins[id + 1]; ++h) {
        const auto [n, k] = holders[h];
        const ChunkWords::List& list = results_[n].lists[k];
        if (list.Empty()) continue;
        PutVarint(bytes, uint64_t{bases[n] + list.first - last} << 1 | (list.firstSingle ? 1 : 0));
        list.Pieces([&bytes](const char* data, size_t size) { bytes.append(data, size); });
        last = bases[n] + list.last;
      }
    }
  });
  results_.clear();
  std::vector<uint32_t> order(words.Size());
  for (uint32_t k = 0; k < order.size(); ++k) order[k] = k;
  std::sort(order.begin(), order.end(),
            [&words](uint32_t a, uint32_t b) { return words.Name(a) < words.Name(b); });
  out.words.reserve(order.size());
  for (uint32_t k : order) out.words.emplace_back(std::move(words.Name(k)), std::move(postings[k]));
  return out;
}

}  // namespace

std::optional<ti::IndexContents> BuildCheatTextIndex(platform::Machine& m, state::Cycle& c,
                                                     const std::string& indexModulePath,
                                                     const CheatTextIndexBuild& how) {
  Builder b(m, c, how);
  std::vector<std::string> modules{indexModulePath};
  for (int k = 0; k < 101 && !c.ModuleList[k].empty(); ++k)
    modules.push_back(location::LocateFile(m, c, c.ModuleList[k]));
  for (const std::string& path : modules) b.CountRecords(path);
  bool complete = true;
  for (size_t k = 0; k < modules.size() && complete; ++k)
    complete = b.AddModule(modules[k], static_cast<uint16_t>(k));
  complete = complete && b.ReadLists();
  console::WriteLine(m, "");
  if (!complete) return std::nullopt;
  return b.Finish(indexModulePath);
}

}  // namespace zub::database
