#include "platform/plain_backend.h"

#include "platform/cp437.h"

namespace zub::platform {

void PlainBackend::Teletype(std::string_view cp437, bool endLine) {
  std::string text = Cp437ToUtf8(cp437);
  for (char& ch : text) {
    if (ch == '\r') ch = '\n';
  }
  std::fputs(text.c_str(), out_);
  if (endLine) std::fputc('\n', out_);
  std::fflush(out_);
}

}  // namespace zub::platform
