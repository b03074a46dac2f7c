// The lines of the totals table: the heading (resource text 75) and a rule, one
// line per module sorted by name, a rule, then the sums "Available" (the
// modules found) and "Total".
//
// The columns start at 15 (installed) and 21, 30, 39, 47, 54, 61, 68 and 75
// (the eight counters), as the heading has them. A counter column whose numbers
// need more room widens and moves the columns after it; room is then taken back
// from columns wider than their numbers and heading words, so that the table
// still ends by column 80 with counts of six digits in every column and of
// seven in two of them (or in three, the others small). Only beyond that is it
// wider, and the viewer scrolls it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "state/cycle.h"

namespace zub::database {

enum TotalsCounter {
  kInstalled,  // 0 not found, 1 found, 2 a sum row ("-")
  kGerman,
  kEnglish,
  kAll,
  kUpdated,
  kTexts,
  kArchive,
  kHtml,
  kLinks
};

// 64-bit counters: no database is large enough to make them wrap.
struct TotalsRow {
  std::string name;
  std::string key;  // the name without surrounding blanks, in lower case
  std::array<int64_t, 9> counters{};
};

std::vector<std::string> TotalsTableLines(state::Cycle& c, const std::vector<TotalsRow>& rows);

}  // namespace zub::database
