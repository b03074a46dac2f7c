// The game list of the current platform: built from the index module and the
// user modules through the language and view filters, sorted on disk, cached in
// WorkDir as 72-byte records and reused while nothing it was built from changed.
#pragma once

#include <cstdint>
#include <string>

#include "platform/files.h"
#include "platform/machine.h"
#include "state/cycle.h"

namespace zub::database {

class HeldEntries;

void LoadIndex(platform::Machine& m, state::Cycle& c, const std::string& indexModulePath);

// First line of "[CompDate]" (kind 0 and others), the issue name (1) or the short
// issue name (2) of the current index module; "" when it is missing.
std::string IssueText(platform::Machine& m, state::Cycle& c, int kind);

// Copies recordCount index records from byte `position` of moduleFile through the
// language and view filters into the cache, from record entryCount on. position
// and entryCount come back advanced. statusOverride > 0 replaces each status.
// Copying stops early where the module file ends. With `held`, the records kept
// go there instead of the cache.
void CopyIndexEntries(platform::Machine& m, state::Cycle& c, int64_t& position, int& entryCount,
                      platform::File& moduleFile, int statusOverride, int64_t recordCount,
                      HeldEntries* held = nullptr);

}  // namespace zub::database
