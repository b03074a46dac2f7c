// The lines of a settings file and what each one is: a [section] header, a
// key=value line, or anything else, which is only carried along.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zub::shell {

// One line and the line end it had ("\r\n", "\n", "\r", or "" for a last line
// without one), so a rewrite gives back every other line byte for byte.
struct IniLine {
  std::string text;
  std::string end;
};

std::vector<IniLine> SplitIniLines(std::string_view bytes);
std::string JoinIniLines(const std::vector<IniLine>& lines);

enum class LineKind { Other, Header, Key };

struct LineClass {
  LineKind kind = LineKind::Other;
  std::string name;   // section name or key: blanks trimmed, A-Z lower-cased
  std::string value;  // of a key line: blanks trimmed, comment not yet cut
};

// By the first ";", "=", "[" and "]" of the line. A line that could be both a
// header and a key line ("Key=[text]") is a key line when its "=" comes first.
LineClass ClassifyLine(std::string_view line);

}  // namespace zub::shell
