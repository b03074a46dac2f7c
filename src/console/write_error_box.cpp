/*
 * Builds the message for a failed write and shows it through MessageBox, with the reason taken
 * from errno.
 */
#include "console/write_error_box.h"

#include <cerrno>
#include <cstring>

#include "console/message_box.h"
#include "console/resource_texts.h"

namespace zub::console {
namespace {}

// The CR at the start and end put a blank line above and below the message; width -1 turns
// wrapping off, so a long path stays on one line.
void ShowWriteError(platform::Machine& m, state::Cycle& c, const std::string& what,
                    const std::string& file, const std::string& reason,
                    const std::string& outcome) {
  const auto colors = c.ColorTable[state::color::kAlert];
  // The reason on a line of its own: a long path may be cut at the box's edge.
  MessageBoxArgs box{.text = "\r" + what + " could not be written to\r" + file + "\r" + reason +
                             ".\r" + outcome + "\r",
                     .foreground = colors.fg,
                     .background = colors.bg,
                     .style = 1,
                     .width = -1,
                     .mode = MessageBoxMode::OneKey,
                     .title = ResourceText(c, 100, "*** ERROR ***"),
                     .footer = ResourceText(c, 1, "Press any key to continue")};
  MessageBox(m, c, box);
}

// Call it right after the failed write, because later library calls may change errno.
std::string WriteErrorReason() { return errno != 0 ? std::strerror(errno) : "write error"; }

}  // namespace zub::console
