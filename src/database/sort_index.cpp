#include "database/sort_index.h"

#include <array>
#include <stdexcept>

#include "console/console.h"
#include "console/index_record.h"
#include "console/resource_texts.h"
#include "console/ascii_text.h"
#include "console/number_text.h"

namespace zub::database {
namespace {

namespace rec = console::record;
constexpr int kSpinnerColumn = 33;
constexpr double kSecondsPerDay = 86400;

using Name = std::array<uint8_t, rec::kNameLength>;

// The records of the cache, read and written whole, and the exchange spinner.
class CacheSorter {
 public:
  CacheSorter(platform::Machine& m, console::Cycle& c) : m_(m), file_(*c.IndexCache) {}

  void SetPivot(int64_t k) {
    Read(k, scan_);
    for (int i = 0; i < rec::kNameLength; ++i) pivot_[i] = console::FoldAZ(scan_[rec::kName + i]);
  }

  // Compares the name of record k with the pivot: below 0, 0 or above 0. The
  // record is read where the file's buffer holds it, else into the scan buffer.
  int CompareWithPivot(int64_t k) {
    const uint8_t* r = file_.Peek(k * console::kIndexRecordSize, console::kIndexRecordSize);
    if (!r) {
      Read(k, scan_);
      r = scan_.data();
    }
    for (int i = 0; i < rec::kNameLength; ++i) {
      uint8_t a = console::FoldAZ(r[rec::kName + i]);
      if (a != pivot_[i]) return a < pivot_[i] ? -1 : 1;
    }
    return 0;
  }

  void Exchange(int64_t i, int64_t j) {
    Read(i, first_);
    Read(j, second_);
    Write(j, first_);
    Write(i, second_);
    Spin();
  }

 private:
  void Read(int64_t k, console::IndexRecordBytes& r) {
    file_.ReadAt(k * console::kIndexRecordSize, r.data(), r.size());
  }
  void Write(int64_t k, const console::IndexRecordBytes& r) {
    file_.WriteAt(k * console::kIndexRecordSize, r.data(), r.size());
  }

  // Every 100 exchanges the next of "|", "/", "-" at column 33.
  void Spin() {
    if (++exchanges_ % 100 != 0) return;
    static constexpr char kSpinner[] = {'|', '/', '-'};
    console::Locate(m_, console::CursorRow(m_), kSpinnerColumn);
    console::Write(m_, std::string(1, kSpinner[exchanges_ / 100 - 1]));
    if (exchanges_ == 300) exchanges_ = 0;
  }

  platform::Machine& m_;
  platform::BufferedFile& file_;
  Name pivot_{};
  console::IndexRecordBytes scan_{}, first_{}, second_{};
  int exchanges_ = 0;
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

void SortRange(CacheSorter& s, int64_t first, int64_t last) {
  RangeStack stack;
  stack.Push(first, last);
  do {
    auto [low, high] = stack.Pop();
    do {
      int64_t i = low, j = high;
      s.SetPivot((low + high) / 2);
      do {
        while (s.CompareWithPivot(i) < 0) ++i;
        while (s.CompareWithPivot(j) > 0) --j;
        if (i <= j) s.Exchange(i++, j--);
      } while (i <= j);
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

}  // namespace

void SortIndex(platform::Machine& m, console::Cycle& c, int32_t first, int32_t last) {
  double start = console::Timer(m);
  console::WriteLine(m);
  console::Write(m, console::ResourceText(c, 420, "Please wait while sorting..."));
  if (c.IndexCache && first >= 0 && first <= last) {
    CacheSorter sorter(m, c);
    SortRange(sorter, first, last);
    c.IndexCache->Flush();
  }
  double elapsed = console::Timer(m) - start;
  if (elapsed < 0) elapsed += kSecondsPerDay;  // the clock restarted at midnight
  console::WriteLine(m);
  console::Write(m, console::ResourceText(c, 421, "Sort time:"));
  console::WriteLine(m, console::SecondsText(elapsed));
}

}  // namespace zub::database
