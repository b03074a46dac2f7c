// SortIndex: sorts the entry records of the open index cache by name. A range
// that fits the memory limit is read once into a compact copy, sorted there and
// written back once in order; a larger one is sorted in place in the file,
// records compared by reading them and exchanged by writing them back. The same
// quicksort in both ways, so the order is the same: a quicksort with an explicit
// stack of ranges that always goes on with the smaller part (in memory, large
// ranges are split among threads, which gives the same order), a spinner while
// it works, and the time it took.
#pragma once

#include <cstdint>
#include <memory>

#include "state/cycle.h"
#include "platform/machine.h"

namespace zub::database {

// Ranges of up to this many records are sorted in memory (about 33 bytes a
// record), larger ones where they lie in the file; the order is the same.
inline constexpr int64_t kSortInMemoryRecords = 4'000'000;
// Ranges sorted in memory from this many records on are sorted on several
// threads, in the same order.
inline constexpr int64_t kSortInParallelRecords = 20'000;

// The entry records of a cache being built, held compactly for the sort as they
// are copied, so that they are written to the cache once, in order, instead of
// being written, read back and written again. The first inCache records are
// taken from the cache; `expected` more are to come through Add.
class HeldEntries {
 public:
  HeldEntries(platform::Machine& m, state::Cycle& c, int64_t inCache, int64_t expected);
  ~HeldEntries();
  void Add(const uint8_t* record);  // the next entry record
  int64_t Count() const;

 private:
  friend void SortIndex(platform::Machine& m, state::Cycle& c, HeldEntries& held);
  struct Sorter;
  std::unique_ptr<Sorter> sorter_;
};

// Sorts the held records as records 0 on, as SortIndex over them would, and
// writes them to the cache in their order.
void SortIndex(platform::Machine& m, state::Cycle& c, HeldEntries& held);

// Sorts records first to last. Names compare as 63-byte texts with A to Z folded
// to lower case and every other code by its value. Record numbers are 32-bit.
void SortIndex(platform::Machine& m, state::Cycle& c, int32_t first, int32_t last,
               int64_t memoryRecords = kSortInMemoryRecords,
               int64_t parallelRecords = kSortInParallelRecords);

}  // namespace zub::database
