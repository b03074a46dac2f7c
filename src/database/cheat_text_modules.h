// The modules the cheat text index is built from, as its readers see them: the
// members of each by name, where each stored member ends, and a window that
// reads a module's bytes in file order with few reads.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/cheat_text_packed.h"
#include "modules/module_file.h"
#include "platform/drive_map.h"
#include "platform/files.h"

namespace zub::database::text_index_build {

inline constexpr size_t kWindowBytes = size_t{1} << 18;
inline constexpr int64_t kMaxTextBytes = int64_t{1} << 20;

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
      // Lines of cheat lists are short: a plain scan beats two searches.
      const char* end = from;
      while (end != to && *end != '\r' && *end != '\n') ++end;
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

// The members of a module by name, in lower case, found in the directory's own
// bytes (names folded in place). The first of a name counts, as a lookup of the
// directory finds it; a marked name ("\xE1x") also counts as "x". A big
// directory is read and its table made on several threads: each thread folds a
// run of entries, then keeps the names whose hashes fall in its share of the
// table, in directory order.
class MemberTable {
 public:
  // Reads the `count` entries of the directory at `start` of `file`, 32 bytes
  // each, on `threads` threads, and makes the table of their names; names
  // count from the entry after the module magic on. Every member's first byte
  // goes to `starts`, unsorted. False when the file is shorter than that.
  bool Load(const platform::File& file, int64_t start, size_t count, unsigned threads,
            std::vector<int64_t>& starts);

  // Cheats mostly name the members in directory order, so the entry after the
  // last found (`last`, the reader's own) is tried first.
  std::optional<MemberPlace> Find(std::string_view name, size_t& last) const {
    if (parts_.empty()) return std::nullopt;
    size_t k = last + 1;
    if (k >= count_ || !first_[k] || Name(k) != name) {
      const uint32_t hash = Hash(name);
      const std::vector<uint64_t>& slots = parts_[hash % parts_.size()];
      const size_t mask = slots.size() - 1;
      for (size_t at = Slot(hash, slots);; at = (at + 1) & mask) {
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
  static size_t Slot(uint32_t hash, const std::vector<uint64_t>& slots) {
    return (hash ^ hash >> 15) & (slots.size() - 1);
  }
  // Adds the key unless it is there already; true when added.
  bool Insert(std::vector<uint64_t>& slots, std::string_view key, uint32_t hash,
              size_t value) const {
    const size_t mask = slots.size() - 1;
    for (size_t at = Slot(hash, slots);; at = (at + 1) & mask) {
      const uint64_t slot = slots[at];
      if (slot == 0) {
        slots[at] = uint64_t{hash} << 32 | (value + 1);
        return true;
      }
      if (static_cast<uint32_t>(slot >> 32) == hash && KeyOf(slot) == key) return false;
    }
  }
  uint8_t* Entry(size_t k) { return bytes_.get() + k * modules::kDirectoryEntrySize; }
  const uint8_t* Entry(size_t k) const { return bytes_.get() + k * modules::kDirectoryEntrySize; }

  // What one thread makes of its run of entries.
  struct Run {
    bool read = false;
    size_t magic = 0;  // its first module magic, or the entry count
    std::vector<std::vector<std::pair<uint32_t, uint32_t>>> shares;  // (entry << 1 | marked, hash)
    std::vector<int64_t> starts;
  };
  void ReadRun(const platform::File& file, int64_t start, size_t from, size_t to, unsigned shares,
               Run& run);
  void FillShare(const std::vector<Run>& runs, unsigned share);

  std::unique_ptr<uint8_t[]> bytes_;  // the directory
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

  // The texts of its archive part, found by the first reader that needs one,
  // with its own file.
  const PackedTexts& Packed(platform::File& file, const std::atomic<bool>& stop) const {
    std::call_once(packedOnce_, [&] { packed_ = std::make_unique<PackedTexts>(file, stop); });
    return *packed_;
  }

 private:
  mutable std::once_flag packedOnce_;
  mutable std::unique_ptr<PackedTexts> packed_;
};

// Reads the directory of the module at `path`, on up to `threads` threads for
// a big one. A module that cannot be opened is kept as not present.
std::unique_ptr<TextModule> LoadTextModule(const platform::DriveMap& drives,
                                           const std::string& path, unsigned threads);

// A module as one reader reads it: its own file handle and window, and where
// its last lookups ended.
struct OpenModule {
  std::optional<platform::File> file;
  std::optional<WindowReader> reader;  // for its texts
  std::optional<WindowReader> lists;   // for its cheat lists
  size_t lastMember = SIZE_MAX;
  size_t nextStart = 0;
};

// The bytes of a member stored as it is: up to the next member, the directory
// or the length its size field gives, whichever comes first, without the zero
// bytes that pad the directory's start.
std::string_view StoredText(const TextModule& t, OpenModule& open, const MemberPlace& place,
                            std::string& spare);

}  // namespace zub::database::text_index_build
