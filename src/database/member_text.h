// The text lines of members of module files.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "state/cycle.h"

namespace zub::database {

// The first line of member `memberName` of `moduleFile` (located quietly in the
// search directories); nothing when the module is found nowhere or lacks the
// member. A member the file ends before gives an empty line.
std::optional<std::string> MemberFirstLine(platform::Machine& m, state::Cycle& c,
                                           const std::string& moduleFile, std::string memberName);

// The lines of member `memberName` of `moduleFile` up to the member's end (never
// into the module's directory); nothing when the module or the member is missing.
std::optional<std::vector<std::string>> MemberLines(platform::Machine& m, state::Cycle& c,
                                                    const std::string& moduleFile,
                                                    std::string memberName);

}  // namespace zub::database
