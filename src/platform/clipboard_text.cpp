/*
 * Converts each CP437 line to UTF-8 and puts LF between lines only, so none follows the last.
 */
#include "platform/clipboard_text.h"

#include "platform/cp437.h"

namespace zub::platform {

std::string ClipboardText(const std::vector<std::string>& cp437Lines) {
  std::string text;
  for (size_t k = 0; k < cp437Lines.size(); ++k) {
    if (k > 0) text += '\n';
    text += Cp437ToUtf8(cp437Lines[k]);
  }
  return text;
}

}  // namespace zub::platform
