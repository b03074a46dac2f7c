#include "platform/plain_backend.h"

#include "platform/cp437.h"

namespace zub::platform {

void PlainBackend::Teletype(std::string_view cp437, bool endLine) {
  std::string lineEnds(cp437);
  for (char& ch : lineEnds) {
    if (ch == '\r') ch = '\n';
  }
  std::string text = Cp437ToUtf8(lineEnds);
  std::fputs(text.c_str(), out_);
  if (endLine) std::fputc('\n', out_);
  std::fflush(out_);
}

}  // namespace zub::platform
