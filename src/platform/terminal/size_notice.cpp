/*
 * Builds the notice as separate lines without line ends, which the caller adds; both sizes put
 * columns first, so 80 by 25 reads "80 x 25".
 */
#include "platform/terminal/size_notice.h"

namespace zub::platform {

std::vector<std::string> SizeNoticeLines(int columns, int rows, int neededColumns, int neededRows) {
  auto size = [](int c, int r) { return std::to_string(c) + " x " + std::to_string(r); };
  return {
      "This window is too small.", "Needed: " + size(neededColumns, neededRows) + " characters,",
      "now: " + size(columns, rows) + ".", "Please enlarge the window, or press Ctrl+C to quit.",
      "Until then no key reaches the program."};
}

}  // namespace zub::platform
