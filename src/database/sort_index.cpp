#include "database/sort_index.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

#include "console/console.h"
#include "console/number_text.h"
#include "console/resource_texts.h"
#include "platform/ascii_text.h"
#include "platform/parallel_work.h"
#include "state/index_record.h"

namespace zub::database {
namespace {

namespace rec = state::record;
constexpr int kSpinnerColumn = 33;
constexpr double kSecondsPerDay = 86400;
constexpr size_t kRecordSize = state::kIndexRecordSize;
constexpr int64_t kChunkRecords = 512;  // records a read or write of the cache
// From this many records on, the sort runs on up to kSortThreads threads.
constexpr int64_t kParallelRecords = 20'000;
constexpr unsigned kSortThreads = 8;

// Every 100 exchanges the next of "|", "/", "-" at column 33; a spinner of a
// thread other than the console's only counts.
class Spinner {
 public:
  Spinner(platform::Machine& m, bool shown) : m_(m), shown_(shown) {}
  void Spin() {
    ++total_;
    if (shown_ && total_ % 100 == 0) Show(total_);
  }
  int64_t Exchanges() const { return total_; }
  // Shows what a single spinner shows after `total` exchanges.
  void Settle(int64_t total) {
    total_ = total;
    if (total >= 100) Show(total - total % 100);
  }

 private:
  void Show(int64_t exchanges) {
    static constexpr char kSpinner[] = {'|', '/', '-'};
    console::Locate(m_, console::CursorRow(m_), kSpinnerColumn);
    console::Write(m_, std::string(1, kSpinner[(exchanges / 100 - 1) % 3]));
  }

  platform::Machine& m_;
  bool shown_;
  int64_t total_ = 0;
};

}  // namespace

// The records held compactly: a reference for each, which the sort moves, holds
// the first eight bytes of its name field (which settle most comparisons
// without a look elsewhere) and where the rest lies in one block of bytes: the
// name's length, the in-use byte, the eight bytes after the name field and the
// name from its ninth byte on, without the padding blanks. About 32 bytes a
// record.
struct HeldEntries::Records {
  static constexpr size_t kPrefix = 8;
  static constexpr size_t kFixed = 1 + 1 + kRecordSize - rec::kName - rec::kNameLength;
  static constexpr size_t kAfterName = rec::kName + rec::kNameLength;
  using Folded = std::array<uint8_t, rec::kNameLength>;

  struct Ref {
    std::array<uint8_t, kPrefix> prefix;
    uint32_t offset;  // of the rest in `bytes`
  };

  explicit Records(int64_t expected) {
    const auto n = static_cast<size_t>(std::max<int64_t>(expected, 0));
    // Room for the longest names: only the pages written to take memory.
    bytes.reserve(n * (kFixed + rec::kNameLength - kPrefix));
    refs.reserve(n);
  }

  void Add(const uint8_t* r) {
    const size_t length = state::RecordNameLength(r);
    if (bytes.size() > UINT32_MAX - kFixed - length) throw std::length_error("too many records");
    Ref ref{{}, static_cast<uint32_t>(bytes.size())};
    std::memcpy(ref.prefix.data(), r + rec::kName, kPrefix);
    refs.push_back(ref);
    bytes.push_back(static_cast<uint8_t>(length));
    bytes.push_back(r[rec::kInUse]);
    bytes.insert(bytes.end(), r + kAfterName, r + kRecordSize);
    if (length > kPrefix)
      bytes.insert(bytes.end(), r + rec::kName + kPrefix, r + rec::kName + length);
  }

  // Records first to last as they lie in the cache.
  void AddFromCache(platform::BufferedFile& cache, int64_t first, int64_t last) {
    std::vector<uint8_t> chunk(kChunkRecords * kRecordSize);
    for (int64_t k = first; k <= last; k += kChunkRecords) {
      const auto n = static_cast<size_t>(std::min(kChunkRecords, last - k + 1));
      const size_t got =
          cache.ReadThrough(k * state::kIndexRecordSize, chunk.data(), n * kRecordSize);
      std::memset(chunk.data() + got, 0, n * kRecordSize - got);
      for (size_t i = 0; i < n; ++i) Add(chunk.data() + i * kRecordSize);
    }
  }

  // The record's name field, folded.
  Folded FoldedName(const Ref& ref) const {
    Folded name;
    name.fill(' ');
    for (size_t i = 0; i < kPrefix; ++i) name[i] = platform::FoldAZ(ref.prefix[i]);
    const uint8_t* p = bytes.data() + ref.offset;
    for (size_t i = kPrefix; i < p[0]; ++i) name[i] = platform::FoldAZ(p[kFixed + i - kPrefix]);
    return name;
  }

  // The first eight bytes of a name, folded, as a number that orders as they do.
  static uint64_t Key(const uint8_t* name) {
    uint64_t key = 0;
    for (size_t i = 0; i < kPrefix; ++i) key = key << 8 | platform::FoldAZ(name[i]);
    return key;
  }

  // The record's name field beside a folded one and its Key: below 0, 0 or
  // above 0.
  int Compare(const Ref& ref, const Folded& folded, uint64_t foldedKey) const {
    const uint64_t key = Key(ref.prefix.data());
    if (key != foldedKey) return key < foldedKey ? -1 : 1;
    const uint8_t* p = bytes.data() + ref.offset;
    const size_t length = p[0];
    const uint8_t* tail = p + kFixed - kPrefix;  // name byte i at tail[i]
    size_t i = kPrefix;
    while (i < length && platform::FoldAZ(tail[i]) == folded[i]) ++i;
    if (i < length) return platform::FoldAZ(tail[i]) < folded[i] ? -1 : 1;
    while (i < rec::kNameLength && folded[i] == ' ') ++i;  // the blanks after the name
    return i == rec::kNameLength ? 0 : ' ' < folded[i] ? -1 : 1;
  }

  // The whole 72-byte record.
  void Restore(const Ref& ref, uint8_t* r) const {
    const uint8_t* p = bytes.data() + ref.offset;
    r[rec::kInUse] = p[1];
    std::memcpy(r + kAfterName, p + 2, kRecordSize - kAfterName);
    std::memset(r + rec::kName, ' ', rec::kNameLength);
    std::memcpy(r + rec::kName, ref.prefix.data(), kPrefix);
    if (p[0] > kPrefix) std::memcpy(r + rec::kName + kPrefix, p + kFixed, p[0] - kPrefix);
  }

  // Writes the records to the cache from record `first` on, in their order.
  void WriteBack(platform::BufferedFile& cache, int64_t first) const {
    constexpr size_t kAhead = 16;  // the rest of a record is fetched this far ahead of its turn
    std::vector<uint8_t> chunk;
    for (size_t k = 0; k < refs.size(); k += kChunkRecords) {
      const size_t n = std::min<size_t>(kChunkRecords, refs.size() - k);
      chunk.resize(n * kRecordSize);
      for (size_t i = 0; i < n; ++i) {
        if (k + i + kAhead < refs.size())
          __builtin_prefetch(bytes.data() + refs[k + i + kAhead].offset);
        Restore(refs[k + i], chunk.data() + i * kRecordSize);
      }
      // A refusal stays on the file; the Flush that ends the cache build reports it.
      static_cast<void>(cache.WriteThrough(
          (first + static_cast<int64_t>(k)) * state::kIndexRecordSize, chunk.data(), chunk.size()));
    }
  }

  std::vector<uint8_t> bytes;
  std::vector<Ref> refs;  // in the order being sorted
};

namespace {

using Records = HeldEntries::Records;

struct Range {
  int64_t low, high;
};

// Ranges still to sort. Going on with the smaller part bounds the depth by the
// logarithm of the range's length: 64 slots cover every 32-bit range.
class RangeStack {
 public:
  void Push(int64_t low, int64_t high) {
    if (used_ == slots_.size()) throw std::logic_error("sort range stack overflow");
    slots_[used_++] = {low, high};
  }
  Range Pop() { return slots_[--used_]; }
  bool Empty() const { return used_ == 0; }

 private:
  std::array<Range, 64> slots_{};
  size_t used_ = 0;
};

// One partition step around the middle record's name (Hoare's scheme): low to j
// and i to high are left to sort.
void Partition(Records& s, Spinner& spinner, int64_t low, int64_t high, int64_t& i, int64_t& j) {
  std::vector<Records::Ref>& at = s.refs;
  i = low;
  j = high;
  const auto pivot = s.FoldedName(at[static_cast<size_t>((low + high) / 2)]);
  const uint64_t pivotKey = Records::Key(pivot.data());
  do {
    while (s.Compare(at[static_cast<size_t>(i)], pivot, pivotKey) < 0) ++i;
    while (s.Compare(at[static_cast<size_t>(j)], pivot, pivotKey) > 0) --j;
    if (i <= j) {
      std::swap(at[static_cast<size_t>(i++)], at[static_cast<size_t>(j--)]);
      spinner.Spin();
    }
  } while (i <= j);
}

// The quicksort of a range, with a stack of ranges that always goes on with the
// smaller part.
void Quicksort(Records& s, Spinner& spinner, Range whole) {
  RangeStack stack;
  if (whole.low < whole.high) stack.Push(whole.low, whole.high);
  while (!stack.Empty()) {
    auto [low, high] = stack.Pop();
    while (low < high) {
      int64_t i = 0, j = 0;
      Partition(s, spinner, low, high, i, j);
      if (j - low < high - i) {
        if (i < high) stack.Push(i, high);
        high = j;
      } else {
        if (low < j) stack.Push(low, j);
        low = i;
      }
    }
  }
}

// Ranges waiting for a thread to sort them, and how many ranges are waiting or
// being sorted.
class SharedRanges {
 public:
  void Put(Range r) {
    std::lock_guard lock(mutex_);
    ranges_.push_back(r);
    ++pending_;
    ready_.notify_one();
  }
  // The next range; nothing once every range is sorted.
  std::optional<Range> Take() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [this] { return !ranges_.empty() || pending_ == 0; });
    if (ranges_.empty()) return std::nullopt;
    const Range r = ranges_.back();
    ranges_.pop_back();
    return r;
  }
  void Done() {
    std::lock_guard lock(mutex_);
    if (--pending_ == 0) ready_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<Range> ranges_;
  int64_t pending_ = 0;
};

// The quicksort of all the records, on several threads when there are many:
// each thread partitions a range as one thread would, hands the smaller part
// to whichever thread is free and goes on with the larger, down to ranges of
// about an eighth of a thread's share, which it sorts itself. A partition
// depends only on its range's records, and the ranges do not overlap, so the
// order is the one a single thread gives. Only the calling thread's spinner
// is shown; it ends as one spinner would after all the exchanges.
void SortRecords(platform::Machine& m, Records& s) {
  const auto count = static_cast<int64_t>(s.refs.size());
  const unsigned threads = std::min(platform::HardwareThreads(), kSortThreads);
  if (count < kParallelRecords || threads < 2) {
    Spinner spinner(m, true);
    Quicksort(s, spinner, {0, count - 1});
    return;
  }
  const int64_t task = std::max<int64_t>(count / (threads * 8), 1024);
  SharedRanges shared;
  shared.Put({0, count - 1});
  std::atomic<int64_t> exchanges = 0;
  platform::RunInParallel(threads, [&](unsigned t) {
    Spinner spinner(m, t == 0);
    for (auto r = shared.Take(); r; r = shared.Take()) {
      auto [low, high] = *r;
      while (high - low >= task) {
        int64_t i = 0, j = 0;
        Partition(s, spinner, low, high, i, j);
        Range smaller{low, j}, larger{i, high};
        if (j - low > high - i) std::swap(smaller, larger);
        if (smaller.high - smaller.low >= task) shared.Put(smaller);
        else Quicksort(s, spinner, smaller);
        low = larger.low;
        high = larger.high;
      }
      Quicksort(s, spinner, {low, high});
      shared.Done();
    }
    exchanges += spinner.Exchanges();
  });
  Spinner(m, true).Settle(exchanges);
}

// "Please wait while sorting...", the sort of the records, their write back from
// record `first` on, and the time it took.
void SortAndWrite(platform::Machine& m, state::Cycle& c, Records& records, int64_t first) {
  const double start = console::Timer(m);
  console::WriteLine(m);
  console::Write(m, console::ResourceText(c, 420, "Please wait while sorting..."));
  if (c.IndexCache && !records.refs.empty()) {
    SortRecords(m, records);
    records.WriteBack(*c.IndexCache, first);
    // A refusal is reported by the Flush that ends the cache build.
    static_cast<void>(c.IndexCache->Flush());
  }
  double elapsed = console::Timer(m) - start;
  if (elapsed < 0) elapsed += kSecondsPerDay;  // the clock restarted at midnight
  console::WriteLine(m);
  console::Write(m, console::ResourceText(c, 421, "Sort time:"));
  console::WriteLine(m, console::SecondsText(elapsed));
}

}  // namespace

HeldEntries::HeldEntries(state::Cycle& c, int64_t inCache, int64_t expected)
    : records_(std::make_unique<Records>(inCache + expected)) {
  if (inCache > 0 && c.IndexCache) records_->AddFromCache(*c.IndexCache, 0, inCache - 1);
}
HeldEntries::~HeldEntries() = default;
void HeldEntries::Add(const uint8_t* record) { records_->Add(record); }
int64_t HeldEntries::Count() const { return static_cast<int64_t>(records_->refs.size()); }

void SortIndex(platform::Machine& m, state::Cycle& c, HeldEntries& held) {
  SortAndWrite(m, c, *held.records_, 0);
}

void SortIndex(platform::Machine& m, state::Cycle& c, int32_t first, int32_t last) {
  Records records(first >= 0 && first <= last ? int64_t{last} - first + 1 : 0);
  if (c.IndexCache && first >= 0 && first <= last) records.AddFromCache(*c.IndexCache, first, last);
  SortAndWrite(m, c, records, first);
}

}  // namespace zub::database
