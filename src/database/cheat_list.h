// The cheat list of one game: a framed list of the entry's cheats in the wanted
// languages, each row opening its cheat.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "state/cycle.h"

namespace zub::database {

// One row of the list: its display line, the cheat's fields (after the title
// and description fallbacks) and the row's language letter.
struct CheatListRow {
  std::string line;
  state::CheatRow fields;
  std::string letter;
  int cheat = 0;  // the cheat's place in CheatTable
};

// At most this many rows; cheats that would need more are left out.
constexpr int kMaxCheatRows = 101;

// The rows for the first `count` cheats of c.CheatTable. languageMode is the
// entry's language code (1 German, 2 English) or 3 for both. The titles of the
// cheats whose places are in `marked` get a "*" before them. The list spans a
// screen of `screenColumns`: a wider one than 80 widens the title and
// description columns.
std::vector<CheatListRow> BuildCheatRows(state::Cycle& c, int count, int languageMode,
                                         const std::vector<int>& marked = {},
                                         int screenColumns = platform::kStandardColumns);
// The same for cheats kept apart from c.CheatTable.
std::vector<CheatListRow> BuildCheatRows(state::Cycle& c, std::span<const state::CheatRow> cheats,
                                         int languageMode, const std::vector<int>& marked,
                                         int screenColumns);

// The list box's top and bottom lines: the frame line between the box's corners
// (78 characters at 80 columns) with "┤ text ├" centred on it.
std::string CheatListTopLine(const std::string& entryName,
                             int screenColumns = platform::kStandardColumns);
std::string CheatListBottomLine(const std::string& footerText,
                                int screenColumns = platform::kStandardColumns);

// Reads the cheats of the entry whose record is in c.RecordBuffer into
// CheatTable, from the index module or the user module its status names;
// returns how many were read.
int ReadEntryCheats(platform::Machine& m, state::Cycle& c);

// Lists the cheats of cache entry `entry` in the wanted languages (language: the
// entry's language code, or 3 for both) and opens the chosen ones until Esc. An
// entry the cache does not hold (Enter on an empty game list) shows nothing.
void ShowCheatList(platform::Machine& m, state::Cycle& c, int entry, int language);

// The same list for an index record of a game list that need not be the
// current platform's: its cheats are read from the cycle's modules (the index
// module and ModuleList, which the caller makes those of the record's
// platform). The cheats in `hits` are marked and open on the first place of
// `hitWords`.
void ShowCheatListOfRecord(platform::Machine& m, state::Cycle& c,
                           const state::IndexRecordBytes& record, int language,
                           const std::vector<int>& hits = {}, const std::string& hitWords = {});

}  // namespace zub::database
