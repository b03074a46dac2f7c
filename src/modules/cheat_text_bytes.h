// The bytes of a text cheat's member, read without showing it: what the viewer
// would be given, before its language sections are chosen.
#pragma once

#include <optional>
#include <string>

#include "platform/machine.h"
#include "state/cheat_row.h"
#include "state/cycle.h"

namespace zub::modules {

// The member `row.dataName` of module `row.module` (".ZBM" added when it has no
// "."), found along the search paths as the cheat opener finds it; a packed
// member is unpacked into WorkDir and the file removed again; a stored one ends
// where the viewer's does (StoredTextEnd). Nothing when the
// module or the member is missing or gives no bytes.
std::optional<std::string> CheatTextBytes(platform::Machine& m, state::Cycle& c,
                                          const state::CheatRow& row);

}  // namespace zub::modules
