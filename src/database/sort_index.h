// SortIndex: sorts the entry records of the open index cache by name. The
// records are held compactly in memory (each name without its padding blanks),
// sorted there by a quicksort with an explicit stack of ranges that always goes
// on with the smaller part, and written back once in order; a spinner shows
// while it works, then the time it took. The quicksort is not stable: names
// that fold equal keep the order this particular partitioning gives them,
// which the cache has always had.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/machine.h"
#include "state/cycle.h"

namespace zub::database {

// The entry records of a cache being built, held for the sort as they are
// copied, so that they are written to the cache once, in order, instead of
// being written, read back and written again. The first inCache records are
// taken from the cache; `expected` more are to come through Add.
class HeldEntries {
 public:
  HeldEntries(state::Cycle& c, int64_t inCache, int64_t expected);
  ~HeldEntries();
  void Add(const uint8_t* record);  // the next entry record
  int64_t Count() const;
  struct Records;  // as the sort holds them

 private:
  friend void SortIndex(platform::Machine& m, state::Cycle& c, HeldEntries& held);
  std::unique_ptr<Records> records_;
};

// Sorts the held records as records 0 on, as SortIndex over them would, and
// writes them to the cache in their order.
void SortIndex(platform::Machine& m, state::Cycle& c, HeldEntries& held);

// Sorts records first to last. Names compare as 63-byte texts with A to Z folded
// to lower case and every other code by its value. Record numbers are 32-bit.
void SortIndex(platform::Machine& m, state::Cycle& c, int32_t first, int32_t last);

}  // namespace zub::database
