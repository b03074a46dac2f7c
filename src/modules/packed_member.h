// Text cheats packed in a module's archive part: a member whose position field
// is -2 is the archive file named by its size field in decimal, unpacked with the
// archive password by the extractor.
#pragma once

#include <cstdint>
#include <string>

#include "platform/machine.h"
#include "state/cycle.h"

namespace zub::modules {

inline constexpr int32_t kPackedMember = -2;

// The longest text a member may unpack to, by its archive header: the longest
// cheat texts are some hundred kilobytes, and a module that declares more is
// damaged or means to fill the disk.
inline constexpr uint64_t kMaxPackedTextSize = 32u << 20;

// Unpacks archive member `number` of the module into WorkDir and returns the
// file it gives (WorkDir and the number); the caller deletes it. A file of that
// name left before is deleted first, so it never passes for the result. A
// member whose header declares more than kMaxPackedTextSize is not unpacked:
// the file is then missing, as after a failed extraction. The program's own
// extractor finds the member through the entry index of the module's archive
// part, kept in the work directory beside the game list cache.
std::string UnpackMember(platform::Machine& m, state::Cycle& c, const std::string& modulePath,
                         int32_t number);

}  // namespace zub::modules
