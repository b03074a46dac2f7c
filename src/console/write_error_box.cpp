#include "console/write_error_box.h"

#include <cerrno>
#include <cstring>

#include "console/message_box.h"
#include "console/resource_texts.h"

namespace zub::console {

void ShowWriteError(platform::Machine& m, state::Cycle& c, const std::string& what,
                    const std::string& file, const std::string& reason,
                    const std::string& outcome) {
  // The reason on a line of its own: a long path may be cut at the box's edge.
  ShowNotice(
      m, c, state::color::kAlert, ResourceText(c, 100, "*** ERROR ***"),
      "\r" + what + " could not be written to\r" + file + "\r" + reason + ".\r" + outcome + "\r");
}

// Call it right after the failed write, because later library calls may change errno.
std::string WriteErrorReason() { return errno != 0 ? std::strerror(errno) : "write error"; }

}  // namespace zub::console
