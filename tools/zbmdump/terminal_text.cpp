/*
 * Converts one CP437 byte at a time to UTF-8; the line and column helpers split or cut first,
 * while one byte is still one character.
 */
#include "zbmdump/terminal_text.h"

#include "platform/cp437.h"

namespace zub::zbmdump {

std::string ShowCp437(std::string_view cp437) {
  std::string out;
  for (char ch : cp437) {
    if (ch == '\t') {
      out += '\t';
    } else {
      // Without the cast, codes from 0x80 could turn negative where char is signed.
      platform::AppendUtf8(out, platform::Cp437ToUnicode(static_cast<uint8_t>(ch)));
    }
  }
  return out;
}

std::string ShowCp437Lines(std::string_view cp437) {
  std::string out;
  size_t start = 0;
  while (start < cp437.size()) {
    size_t end = cp437.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = cp437.size();
    out += ShowCp437(cp437.substr(start, end - start)) + "\n";
    // Steps over the LF of a CR LF pair, which would otherwise add an empty line.
    if (end < cp437.size() && cp437[end] == '\r' && end + 1 < cp437.size() &&
        cp437[end + 1] == '\n') {
      ++end;
    }
    start = end + 1;
  }
  return out;
}

std::string Column(std::string_view cp437, size_t width) {
  std::string cut(cp437.substr(0, width));
  cut.resize(width, ' ');
  return ShowCp437(cut);
}

}  // namespace zub::zbmdump
