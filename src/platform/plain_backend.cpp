/*
 * Prints the screen's final text once: done_ makes later Shutdown calls return early.
 */
#include "platform/plain_backend.h"

#include "platform/headless_backend.h"

namespace zub::platform {

std::string ExitScreenText(const VirtualScreen& screen) {
  std::string text = ScreenText(screen);
  // If there are only newlines, npos + 1 is 0 and everything goes.
  text.erase(text.find_last_not_of('\n') + 1);
  if (!text.empty()) text += '\n';
  return text;
}

void PlainBackend::Shutdown(const VirtualScreen& screen) {
  if (done_) return;
  done_ = true;
  std::fputs(ExitScreenText(screen).c_str(), out_);
  std::fflush(out_);
}

}  // namespace zub::platform
