#include "platform/plain_backend.h"

#include "platform/cp437.h"

namespace zub::platform {

void PlainBackend::Teletype(std::string_view cp437, bool endLine) {
  std::string text;
  for (unsigned char ch : cp437) {
    if (ch == '\r' || ch == '\n') {
      text += '\n';
    } else {
      AppendUtf8(text, Cp437ToUnicode(ch));
    }
  }
  if (endLine) text += '\n';
  std::fputs(text.c_str(), out_);
  std::fflush(out_);
}

}  // namespace zub::platform
