/*
 * Builds plain strings from a screen or a window size and writes nothing itself.
 */
#include "platform/terminal/terminal_texts.h"

#include "platform/headless_backend.h"

namespace zub::platform {

std::string ExitScreenText(const VirtualScreen& screen) {
  std::string text = ScreenText(screen);
  // For text of newlines alone the search gives npos, and npos + 1 wraps to 0, so the whole text
  // goes.
  text.erase(text.find_last_not_of('\n') + 1);
  if (!text.empty()) text += '\n';
  return text;
}

std::vector<std::string> SizeNoticeLines(int columns, int rows, int neededRows) {
  auto size = [](int c, int r) { return std::to_string(c) + " x " + std::to_string(r); };
  return {"This window is too small.",
          "Needed: " + size(kColumns, neededRows) + " characters,",
          "now: " + size(columns, rows) + ".",
          "Please enlarge the window."};
}

}  // namespace zub::platform
