#include "platform/prefetch.h"
#include "database/sort_index.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "console/console.h"
#include "state/index_record.h"
#include "console/resource_texts.h"
#include "platform/ascii_text.h"
#include "console/number_text.h"

namespace zub::database {
namespace {

namespace rec = state::record;
constexpr int kSpinnerColumn = 33;
constexpr double kSecondsPerDay = 86400;
constexpr unsigned kSortThreads = 8;  // at most, this one included

using Name = std::array<uint8_t, rec::kNameLength>;

// Every 100 exchanges the next of "|", "/", "-" at column 33.
class Spinner {
 public:
  explicit Spinner(platform::Machine& m) : m_(m) {}
  void Spin() {
    if (++exchanges_ % 100 != 0) return;
    Show(exchanges_ / 100 - 1);
    if (exchanges_ == 300) exchanges_ = 0;
  }
  // Shows what the spinner shows after `total` exchanges made on other threads.
  void Settle(int64_t total) {
    exchanges_ = static_cast<int>(total % 300);
    if (total >= 100) Show(static_cast<int>((total / 100 - 1) % 3));
  }

 private:
  void Show(int step) {
    static constexpr char kSpinner[] = {'|', '/', '-'};
    console::Locate(m_, console::CursorRow(m_), kSpinnerColumn);
    console::Write(m_, std::string(1, kSpinner[step]));
  }

  platform::Machine& m_;
  int exchanges_ = 0;
};

// The records of the cache, read and written whole where they lie in the file.
class CacheSorter {
 public:
  CacheSorter(platform::Machine& m, state::Cycle& c) : spinner_(m), file_(*c.IndexCache) {}

  void SetPivot(int64_t k) {
    Read(k, scan_);
    for (int i = 0; i < rec::kNameLength; ++i) pivot_[i] = platform::FoldAZ(scan_[rec::kName + i]);
  }

  // Compares the name of record k with the pivot: below 0, 0 or above 0. The
  // record is read where the file's buffer holds it, else into the scan buffer.
  int CompareWithPivot(int64_t k) {
    const uint8_t* r = file_.Peek(k * state::kIndexRecordSize, state::kIndexRecordSize);
    if (!r) {
      Read(k, scan_);
      r = scan_.data();
    }
    for (int i = 0; i < rec::kNameLength; ++i) {
      uint8_t a = platform::FoldAZ(r[rec::kName + i]);
      if (a != pivot_[i]) return a < pivot_[i] ? -1 : 1;
    }
    return 0;
  }

  void Ahead(int64_t) {}

  void Exchange(int64_t i, int64_t j) {
    Read(i, first_);
    Read(j, second_);
    Write(j, first_);
    Write(i, second_);
    spinner_.Spin();
  }

 private:
  // The sorted range lies wholly in the file, and a write the file refuses stays
  // readable in its blocks; the Flush that ends the cache build reports it.
  void Read(int64_t k, state::IndexRecordBytes& r) {
    static_cast<void>(file_.ReadAt(k * state::kIndexRecordSize, r.data(), r.size()));
  }
  void Write(int64_t k, const state::IndexRecordBytes& r) {
    static_cast<void>(file_.WriteAt(k * state::kIndexRecordSize, r.data(), r.size()));
  }

  Spinner spinner_;
  platform::BufferedFile& file_;
  Name pivot_{};
  state::IndexRecordBytes scan_{}, first_{}, second_{};
};

// Bytes in blocks of 1 MiB that never move: filled in one pass, with no copy of
// it all while it grows. An offset names the block in its upper bits.
class CopyStore {
 public:
  static constexpr uint32_t kBlockBits = 20;
  static constexpr uint32_t kBlock = 1u << kBlockBits;

  // Room for n bytes (n at most kBlock) and the offset that names it.
  uint8_t* Append(size_t n, uint32_t& offset) {
    if (blocks_.empty() || used_ + n > kBlock) {
      blocks_.push_back(std::make_unique_for_overwrite<uint8_t[]>(kBlock));
      used_ = 0;
    }
    offset = static_cast<uint32_t>((blocks_.size() - 1) << kBlockBits | used_);
    uint8_t* at = blocks_.back().get() + used_;
    used_ += n;
    return at;
  }
  const uint8_t* At(uint32_t offset) const {
    return blocks_[offset >> kBlockBits].get() + (offset & (kBlock - 1));
  }

 private:
  std::vector<std::unique_ptr<uint8_t[]>> blocks_;
  size_t used_ = 0;
};

// The records of the range held compactly in memory, the padding blanks after
// each name left off: the quicksort moves small references that carry the
// first eight name bytes, which folded settle most comparisons, and looks at
// the rest of a name in its copy only when they tie; the records are then
// written once, in order. Twelve bytes a reference keep the memory low; more
// name bytes in a reference do not sort faster.
class MemorySorter {
 public:
  static constexpr size_t kOther = state::kIndexRecordSize - rec::kNameLength;

  // Records from first on, `expected` of them, added in order.
  MemorySorter(platform::Machine& m, state::Cycle& c, int64_t first, int64_t expected)
      : file_(*c.IndexCache), first_(first), spinner_(m) {
    refs_.reserve(static_cast<size_t>(std::max<int64_t>(expected, 0)));
  }
  // The next records, first to last, as they lie in the cache.
  void AddFromFile(int64_t first, int64_t last) {
    ForEachRecord(first, last, [&](const uint8_t* r) { Add(r); });
  }
  int64_t Count() const { return static_cast<int64_t>(refs_.size()); }
  int64_t First() const { return first_; }

  Spinner& TheSpinner() { return spinner_; }

  class Pass;

  // Writes the records back from the first record number on, in their new order.
  void WriteBack() {
    std::vector<uint8_t> chunk;
    for (size_t k = 0; k < refs_.size(); k += kChunkRecords) {
      const size_t n = std::min<size_t>(kChunkRecords, refs_.size() - k);
      chunk.resize(n * state::kIndexRecordSize);
      for (size_t i = 0; i < n; ++i) {
        // The copies lie in their old order: fetch a few ahead of their turn.
        if (k + i + kAhead < refs_.size())
          __builtin_prefetch(store_.At(refs_[k + i + kAhead].offset));
        Restore(refs_[k + i], chunk.data() + i * state::kIndexRecordSize);
      }
      // A refusal stays on the file; the Flush that ends the cache build reports it.
      static_cast<void>(
          file_.WriteThrough((first_ + static_cast<int64_t>(k)) * state::kIndexRecordSize,
                             chunk.data(), chunk.size()));
    }
  }

 private:
  static constexpr int64_t kChunkRecords = 512;
  static constexpr size_t kPrefix = 8;
  static constexpr size_t kAhead = 16;
  static constexpr size_t kHead = 1;  // the name's length

  // The first eight name bytes (blanks after the name) as a big-endian number,
  // which folded orders as the folded bytes do; packed to 12 bytes a record.
  struct __attribute__((packed, aligned(4))) Ref {
    uint64_t prefix;       // name bytes 0-7
    uint32_t offset : 31;  // where the copy lies
    uint32_t longer : 1;   // the name goes on past the prefix
  };
  static_assert(sizeof(Ref) == 12);

  size_t Index(int64_t k) const { return static_cast<size_t>(k - first_); }

  // Each record, read in chunks straight from the file.
  template <typename Use>
  void ForEachRecord(int64_t first, int64_t last, Use use) {
    constexpr auto kSize = static_cast<size_t>(state::kIndexRecordSize);
    std::vector<uint8_t> chunk(kChunkRecords * kSize);
    for (int64_t k = first; k <= last; k += kChunkRecords) {
      const auto n = static_cast<size_t>(std::min(kChunkRecords, last - k + 1));
      const size_t got = file_.ReadThrough(k * state::kIndexRecordSize, chunk.data(), n * kSize);
      std::memset(chunk.data() + got, 0, n * kSize - got);
      for (size_t i = 0; i < n; ++i) use(chunk.data() + i * kSize);
    }
  }

  static uint64_t Load(const uint8_t* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
  }
  // Eight name bytes with A to Z folded to lower case, each byte on its own, so
  // in either byte order.
  static uint64_t Fold(uint64_t w) {
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full, kHigh = 0x8080808080808080ull;
    const uint64_t seven = w & kLow7;
    const uint64_t atLeastA = seven + 0x3F3F3F3F3F3F3F3Full;  // 0x80 - 'A' a byte
    const uint64_t pastZ = seven + 0x2525252525252525ull;     // 0x80 - 'Z' - 1 a byte
    const uint64_t upper = atLeastA & ~pastZ & ~w & kHigh;
    return w | upper >> 2;
  }

  static size_t TailLength(size_t length) { return length > kPrefix ? length - kPrefix : 0; }
  static size_t StoredSize(size_t length) { return kHead + TailLength(length) + kOther; }

  // The reference holds the name's first eight bytes; the copy holds its
  // length, the rest of the name and the other bytes of the record.
 public:
  void Add(const uint8_t* r) {
    const size_t length = state::RecordNameLength(r);
    const uint8_t* name = r + rec::kName;
    uint32_t offset = 0;
    uint8_t* copy = store_.Append(StoredSize(length), offset);
    Ref ref{__builtin_bswap64(Load(name)), offset, length > kPrefix};
    copy[0] = static_cast<uint8_t>(length);
    const size_t tail = TailLength(length);
    std::memcpy(copy + kHead, name + kPrefix, tail);
    std::memcpy(copy + kHead + tail, r, rec::kName);
    std::memcpy(copy + kHead + tail + rec::kName, name + rec::kNameLength,
                state::kIndexRecordSize - rec::kName - rec::kNameLength);
    refs_.push_back(ref);
  }

 private:
  void Restore(const Ref& ref, uint8_t* r) const {
    const uint8_t* p = store_.At(ref.offset);
    const size_t length = p[0];
    const uint8_t* tail = p + kHead;
    const uint8_t* other = tail + TailLength(length);
    uint8_t* name = r + rec::kName;
    std::memset(name + kPrefix, ' ', rec::kNameLength - kPrefix);
    const uint64_t prefix = __builtin_bswap64(ref.prefix);
    std::memcpy(name, &prefix, 8);
    std::memcpy(name + kPrefix, tail, TailLength(length));
    std::memcpy(r, other, rec::kName);
    std::memcpy(name + rec::kNameLength, other + rec::kName,
                state::kIndexRecordSize - rec::kName - rec::kNameLength);
  }

  // Two names by their folded first eight bytes (Key) and, when those tie, their
  // tails.
  static uint64_t Key(const Ref& ref) { return Fold(ref.prefix); }
  int Compare(const Ref& a, uint64_t aKey, const Ref& b, uint64_t bKey) const {
    if (aKey != bKey) return aKey < bKey ? -1 : 1;
    // Names within the prefix are settled by it: no need to look at the copies.
    if (!a.longer && !b.longer) return 0;
    return CompareTails(a.offset, b.offset);
  }

  // Past equal prefixes: the rest of the names, folded, as the 63-byte fields
  // would compare (the shorter one goes on in blanks).
  int CompareTails(uint32_t a, uint32_t b) const {
    const uint8_t* pa = store_.At(a);
    const uint8_t* pb = store_.At(b);
    const size_t la = TailLength(pa[0]), lb = TailLength(pb[0]);
    pa += kHead;
    pb += kHead;
    for (size_t i = 0; i < std::max(la, lb); i += 8) {
      const uint64_t x = Fold(TailWord(pa, la, i));
      const uint64_t y = Fold(TailWord(pb, lb, i));
      if (x != y) return __builtin_bswap64(x) < __builtin_bswap64(y) ? -1 : 1;
    }
    return 0;
  }
  // Eight bytes of a tail from byte i on, blanks past its end.
  static uint64_t TailWord(const uint8_t* tail, size_t length, size_t i) {
    if (i + 8 <= length) return Load(tail + i);
    uint64_t word = 0x2020202020202020ull;
    if (i < length) std::memcpy(&word, tail + i, length - i);
    return word;
  }

  platform::BufferedFile& file_;
  int64_t first_;
  CopyStore store_;
  std::vector<Ref> refs_;
  // On a cache line of its own: the thread that shows it counts every exchange,
  // and the other sorting threads read the members above for every comparison.
  alignas(64) Spinner spinner_;
};

// One thread's way through ranges of the held references: its own pivot and
// count of exchanges, the spinner only on the thread that owns the console.
// Passes over ranges that do not overlap may run at once.
class MemorySorter::Pass {
 public:
  Pass(MemorySorter& s, Spinner* spinner) : s_(s), spinner_(spinner) {}
  void SetPivot(int64_t k) {
    pivot_ = s_.refs_[s_.Index(k)];
    pivotKey_ = Key(pivot_);
  }
  int CompareWithPivot(int64_t k) const {
    const Ref& a = s_.refs_[s_.Index(k)];
    return s_.Compare(a, Key(a), pivot_, pivotKey_);
  }
  // A record whose prefix ties with the pivot's is compared in its copy: fetch
  // that before its turn.
  void Ahead(int64_t k) const {
    const Ref& a = s_.refs_[s_.Index(k)];
    if (Key(a) == pivotKey_ && (a.longer || pivot_.longer))
      platform::Prefetch(s_.store_.At(a.offset));
  }
  void Exchange(int64_t i, int64_t j) {
    std::swap(s_.refs_[s_.Index(i)], s_.refs_[s_.Index(j)]);
    ++exchanges_;
    if (spinner_) spinner_->Spin();
  }
  int64_t Exchanges() const { return exchanges_; }

 private:
  MemorySorter& s_;
  Spinner* spinner_;
  Ref pivot_{};
  uint64_t pivotKey_ = 0;
  int64_t exchanges_ = 0;
};

// Ranges still to sort. Going on with the smaller part bounds the depth by the
// logarithm of the range's length: 128 slots cover every 32-bit range.
class RangeStack {
 public:
  struct Range {
    int64_t low, high;
  };
  void Push(int64_t low, int64_t high) {
    if (used_ == slots_.size()) throw std::logic_error("sort range stack overflow");
    slots_[used_++] = {low, high};
  }
  Range Pop() { return slots_[--used_]; }
  bool Empty() const { return used_ == 0; }

 private:
  std::array<Range, 128> slots_{};
  size_t used_ = 0;
};

// How far ahead of the two scans of a partition a sorter is told what comes.
constexpr int64_t kLookAhead = 32;

// One partition step: low to j and i to high are left to sort.
template <typename Sorter>
void Partition(Sorter& s, int64_t low, int64_t high, int64_t& i, int64_t& j) {
  i = low;
  j = high;
  s.SetPivot((low + high) / 2);
  auto ahead = [&](int64_t k) {
    if (k >= low && k <= high) s.Ahead(k);
  };
  do {
    while (ahead(i + kLookAhead), s.CompareWithPivot(i) < 0) ++i;
    while (ahead(j - kLookAhead), s.CompareWithPivot(j) > 0) --j;
    if (i <= j) s.Exchange(i++, j--);
  } while (i <= j);
}

// The quicksort itself, over whatever holds the records: the file or the
// compact copy in memory. Both give the same order for the same records.
template <typename Sorter>
void SortRange(Sorter& s, int64_t first, int64_t last) {
  RangeStack stack;
  stack.Push(first, last);
  do {
    auto [low, high] = stack.Pop();
    do {
      int64_t i = 0, j = 0;
      Partition(s, low, high, i, j);
      if (j - low < high - i) {
        if (i < high) stack.Push(i, high);
        high = j;
      } else {
        if (low < j) stack.Push(low, j);
        low = i;
      }
    } while (low < high);
  } while (!stack.Empty());
}

// The quicksort of the held references on several threads. A range is
// partitioned exactly as SortRange would partition it; one part is handed to
// whichever thread is free and the other gone on with, down to ranges below the
// task size, which SortRange sorts. What a partition does depends only on the
// range's contents, and ranges that do not overlap do not touch each other, so
// the order is the one a single thread gives. Idle threads wait on a condition
// variable.
class ParallelSort {
 public:
  using Range = RangeStack::Range;
  ParallelSort(MemorySorter& s, int64_t taskRecords) : s_(s), taskRecords_(taskRecords) {}

  // Sorts first to last on this thread (which keeps the spinner) and `helpers`
  // more; the exchanges made, for the spinner.
  int64_t Run(int64_t first, int64_t last, unsigned helpers, Spinner& spinner) {
    queue_[queued_++] = {first, last};
    active_ = 1;
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    try {
      for (unsigned k = 0; k < helpers; ++k) threads.emplace_back([this] { Work(nullptr); });
    } catch (const std::system_error&) {
      // Fewer threads than asked for sort the same way, only slower.
    }
    Work(&spinner);
    for (std::thread& t : threads) t.join();
    return exchanges_;
  }

 private:
  void Work(Spinner* spinner) {
    MemorySorter::Pass pass(s_, spinner);
    for (;;) {
      Range r{};
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return queued_ > 0 || active_ == 0; });
        if (queued_ == 0) break;
        r = queue_[--queued_];
      }
      Sort(pass, r.low, r.high);
      std::lock_guard lock(mutex_);
      if (--active_ == 0) ready_.notify_all();
    }
    exchanges_ += pass.Exchanges();
  }

  void Sort(MemorySorter::Pass& pass, int64_t low, int64_t high) {
    while (high - low >= taskRecords_) {
      int64_t i = 0, j = 0;
      Partition(pass, low, high, i, j);
      Range smaller{low, j}, larger{i, high};
      if (j - low > high - i) std::swap(smaller, larger);
      if (smaller.high - smaller.low < taskRecords_ || !Hand(smaller)) {
        if (smaller.low < smaller.high) SortRange(pass, smaller.low, smaller.high);
      }
      low = larger.low;
      high = larger.high;
    }
    if (low < high) SortRange(pass, low, high);
  }

  // Queues a range for the next free thread; false when the queue is full.
  bool Hand(Range r) {
    std::lock_guard lock(mutex_);
    if (queued_ == queue_.size()) return false;
    queue_[queued_++] = r;
    ++active_;
    ready_.notify_one();
    return true;
  }

  MemorySorter& s_;
  const int64_t taskRecords_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::array<Range, 256> queue_{};
  size_t queued_ = 0;
  int64_t active_ = 0;  // ranges queued or being sorted
  std::atomic<int64_t> exchanges_ = 0;
};

// Sorts the held references first to last, on several threads when there are
// at least parallelRecords of them.
void SortHeld(MemorySorter& s, int64_t first, int64_t last, int64_t parallelRecords) {
  const int64_t count = last - first + 1;
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, kSortThreads);
  if (count < parallelRecords || threads == 1) {
    MemorySorter::Pass pass(s, &s.TheSpinner());
    SortRange(pass, first, last);
    return;
  }
  // Several tasks a thread, so that the threads finish close together.
  const int64_t taskRecords =
      std::max<int64_t>(count / (threads * 8), std::min<int64_t>(parallelRecords, 1024));
  ParallelSort sort(s, taskRecords);
  s.TheSpinner().Settle(sort.Run(first, last, threads - 1, s.TheSpinner()));
}

}  // namespace

struct HeldEntries::Sorter : MemorySorter {
  using MemorySorter::MemorySorter;
};

HeldEntries::HeldEntries(platform::Machine& m, state::Cycle& c, int64_t inCache, int64_t expected)
    : sorter_(std::make_unique<Sorter>(m, c, 0, inCache + expected)) {
  if (inCache > 0) sorter_->AddFromFile(0, inCache - 1);
}
HeldEntries::~HeldEntries() = default;
void HeldEntries::Add(const uint8_t* record) { sorter_->Add(record); }
int64_t HeldEntries::Count() const { return sorter_->Count(); }

namespace {

void StartSort(platform::Machine& m, state::Cycle& c) {
  console::WriteLine(m);
  console::Write(m, console::ResourceText(c, 420, "Please wait while sorting..."));
}

void EndSort(platform::Machine& m, state::Cycle& c, double start) {
  double elapsed = console::Timer(m) - start;
  if (elapsed < 0) elapsed += kSecondsPerDay;  // the clock restarted at midnight
  console::WriteLine(m);
  console::Write(m, console::ResourceText(c, 421, "Sort time:"));
  console::WriteLine(m, console::SecondsText(elapsed));
}

}  // namespace

void SortIndex(platform::Machine& m, state::Cycle& c, HeldEntries& held) {
  const double start = console::Timer(m);
  StartSort(m, c);
  MemorySorter& sorter = *held.sorter_;
  if (c.IndexCache && sorter.Count() > 0) {
    SortHeld(sorter, 0, sorter.Count() - 1, kSortInParallelRecords);
    sorter.WriteBack();
    // A refusal is reported by the Flush that ends the cache build.
    static_cast<void>(c.IndexCache->Flush());
  }
  EndSort(m, c, start);
}

void SortIndex(platform::Machine& m, state::Cycle& c, int32_t first, int32_t last,
               int64_t memoryRecords, int64_t parallelRecords) {
  const double start = console::Timer(m);
  StartSort(m, c);
  if (c.IndexCache && first >= 0 && first <= last) {
    if (int64_t{last} - first < memoryRecords) {
      MemorySorter sorter(m, c, first, int64_t{last} - first + 1);
      sorter.AddFromFile(first, last);
      SortHeld(sorter, first, last, parallelRecords);
      sorter.WriteBack();
    } else {
      CacheSorter sorter(m, c);
      SortRange(sorter, first, last);
    }
    // A refusal is reported by the Flush that ends the cache build.
    static_cast<void>(c.IndexCache->Flush());
  }
  EndSort(m, c, start);
}

}  // namespace zub::database
