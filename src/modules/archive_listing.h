// The listing of one folder of a module's archive part, shown before its files
// are extracted: a 69-character line per file with its name, unpacked and packed
// size, date and time, read straight from the block headers (nothing unpacked).
#pragma once

#include <string>
#include <vector>

#include "platform/machine.h"
#include "state/cycle.h"

namespace zub::modules {

// At most this many lines; the walk ends when they are full.
constexpr size_t kMaxListingLines = 1501;

// The lines for the files whose name's part before the first "\", in lower case,
// equals folder (as given). moduleFile is located quietly; a missing file or one
// without the RAR marker gives no lines. Any damage (a truncated header, a header
// size of 0, sizes or names past the end) ends the listing with the lines found.
// The number of the last line is size() - 1.
std::vector<std::string> ListArchiveFolder(platform::Machine& m, state::Cycle& c,
                                           const std::string& moduleFile,
                                           const std::string& folder);

}  // namespace zub::modules
