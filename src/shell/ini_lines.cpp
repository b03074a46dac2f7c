/*
 * Cuts the bytes of a settings file into lines, puts them together again and tells what a single
 * line is. Splitting keeps each line end beside its text, so joining unchanged lines gives back
 * the same bytes.
 */
#include "shell/ini_lines.h"

#include "platform/ascii_text.h"

namespace zub::shell {

std::vector<IniLine> SplitIniLines(std::string_view bytes) {
  std::vector<IniLine> lines;
  size_t start = 0;
  // Empty input gives no lines, and a final line end adds no empty line after it: "a\r\nb" gives
  // "a" with "\r\n" and "b" with "".
  while (start < bytes.size()) {
    size_t stop = bytes.find_first_of("\r\n", start);
    if (stop == std::string_view::npos) {
      lines.push_back({std::string(bytes.substr(start)), ""});
      break;
    }
    size_t endLength = bytes.compare(stop, 2, "\r\n") == 0 ? 2 : 1;
    lines.push_back({std::string(bytes.substr(start, stop - start)),
                     std::string(bytes.substr(stop, endLength))});
    start = stop + endLength;
  }
  return lines;
}

std::string JoinIniLines(const std::vector<IniLine>& lines) {
  std::string bytes;
  for (const IniLine& line : lines) bytes += line.text + line.end;
  return bytes;
}

LineClass ClassifyLine(std::string_view line) {
  constexpr size_t npos = std::string_view::npos;
  size_t semicolon = line.find(';');
  size_t equals = line.find('=');
  size_t open = line.find('[');
  size_t close = line.find(']');
  // Callers must rule out npos first, since without a semicolon this is true for any position.
  auto beforeComment = [semicolon](size_t at) { return semicolon == npos || at < semicolon; };

  LineClass result;
  bool header = open != npos && close != npos && open < close && beforeComment(open);
  bool key = equals != npos && beforeComment(equals);
  // "[A=B]" is a header named "a=b", as its bracket comes before the equals sign.
  if (header && (!key || open < equals)) {
    result.kind = LineKind::Header;
    result.name = platform::LowerAZ(platform::TrimBlanks(line.substr(open + 1, close - open - 1)));
  } else if (key) {
    result.kind = LineKind::Key;
    result.name = platform::LowerAZ(platform::TrimBlanks(line.substr(0, equals)));
    result.value = std::string(platform::TrimBlanks(line.substr(equals + 1)));
  }
  return result;
}

}  // namespace zub::shell
