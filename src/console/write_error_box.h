// The error box of a write the host refused (a full disk, the file-size limit, a
// directory that takes no files): what could not be written, where, the host's
// reason, and what becomes of it.
#pragma once

#include <string>

#include "platform/machine.h"
#include "state/cycle.h"

namespace zub::console {

// Shows "<what> could not be written to", the file, the reason and the outcome,
// each on a line of its own, in the colours of the error slot; waits for a key.
void ShowWriteError(platform::Machine& m, state::Cycle& c, const std::string& what,
                    const std::string& file, const std::string& reason, const std::string& outcome);

// The host's text for errno, or "write error" when errno says nothing.
std::string WriteErrorReason();

}  // namespace zub::console
