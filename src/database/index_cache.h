// The index cache file's own records: the module records (one per user module,
// "name?CRC32" in hexadecimal), the index record and the trailer that closes the
// file, and the tests that decide whether a cache may be used again.
//
// File layout: records 0 to N-1 entries, N to N+M-1 module records, N+M the
// index record, N+M+1 trailer. The index record names the index module the
// entries came from by its identity (platform/file_identity.h), so two
// databases whose index modules share a name and issue texts never share a
// cache, and a start reads the index module only when its time or place
// changed. The trailer
// holds CacheSignature as its name, LastEntry (N-1) at 64, ViewTyp at 68, the
// Language letter at 69 and M-1 at 70.
#pragma once

#include <optional>
#include <string>

#include "platform/file_identity.h"
#include "platform/machine.h"
#include "state/cycle.h"

namespace zub::database {

// The first 63 characters of the three issue texts joined by "&".
std::string CacheSignature(const state::Cycle& c);

// Eight upper-case hexadecimal digits of the CRC-32 of a whole file.
std::string ModuleCrcText(platform::Machine& m, const std::string& path);

// Writes a module record for every ModuleList entry from record `first` on, then
// the index record of ModuleList[-1] and the trailer after them.
void WriteModuleRecordsAndTrailer(platform::Machine& m, state::Cycle& c, int first,
                                  const std::string& signature);

// Reads the trailer (setting LastEntry) and runs the tests in order; the reason
// text of the first that fails, or nothing when the cache may be used as it is.
// Fills ModuleList from the module records as it checks them.
std::optional<std::string> CacheOutOfDateReason(platform::Machine& m, state::Cycle& c,
                                                const std::string& signature);

}  // namespace zub::database
