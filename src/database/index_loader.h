// The game list of the current platform: built from the index module and the
// user modules through the language and view filters, sorted on disk, cached in
// WorkDir as 72-byte records and reused while nothing it was built from changed.
#pragma once

#include <string>

#include "console/cycle.h"
#include "platform/machine.h"

namespace zub::database {

void LoadIndex(platform::Machine& m, console::Cycle& c, const std::string& indexModulePath);

// First line of "[CompDate]" (kind 0 and others), the issue name (1) or the short
// issue name (2) of the current index module; "" when it is missing.
std::string IssueText(platform::Machine& m, console::Cycle& c, int kind);

}  // namespace zub::database
