#include "modules/packed_member.h"

#include <algorithm>

#include "location/file_location.h"
#include "modules/archive_password.h"
#include "modules/external_commands.h"
#include "modules/open_cheat_parts.h"

namespace zub::modules {
// The password is a word of its own in the call, so no path beside it can carry
// it into a name the extractor prints or makes; it is wiped after the run.
// WorkDir keeps its final "\", so it is always the destination. -sl leaves a
// member that declares more than the limit in the archive, before any of it is
// unpacked.
std::string UnpackMember(platform::Machine& m, state::Cycle& c, const std::string& modulePath,
                         int32_t number) {
  const std::string target = c.WorkDir + std::to_string(number);
  // A file left by an earlier run must not pass for this extraction's result.
  location::DeleteIfExists(m.drives, target);
  CommandCall call{.name = ExtractorName(m, c),
                   .args = {"e", PathArgument(modulePath), std::to_string(number), "-o+",
                            PathArgument(location::WithBackslash(c.WorkDir)), "-kb",
                            "-sl" + std::to_string(kMaxPackedTextSize + 1), "-p"},
                   .redirect = "nul",
                   .entryIndexDirectory = state::SharedFolder(c)};
  {
    std::string password = ArchivePassword();
    call.args.back() += password;
    std::fill(password.begin(), password.end(), '\0');
  }
  RunCommand(m, c, call);
  std::fill(call.args.back().begin(), call.args.back().end(), '\0');
  return target;
}

}  // namespace zub::modules
