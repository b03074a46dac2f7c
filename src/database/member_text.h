// The first text line of a member of a module file.
#pragma once

#include <optional>
#include <string>

#include "state/cycle.h"
#include "platform/machine.h"

namespace zub::database {

// The first line of member `memberName` of `moduleFile` (located quietly in the
// search directories); nothing when the module is found nowhere or lacks the
// member. A member the file ends before gives an empty line.
std::optional<std::string> MemberFirstLine(platform::Machine& m, state::Cycle& c,
                                           const std::string& moduleFile, std::string memberName);

}  // namespace zub::database
