#include "writer/cht_codes.h"

#include <algorithm>

#include "platform/ascii_text.h"

namespace zub::writer {
namespace {

bool IsBlank(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'; }

bool IsHex(std::string_view s, size_t digits) {
  return s.size() == digits && std::all_of(s.begin(), s.end(), [](char ch) {
           return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F') || (ch >= 'a' && ch <= 'f');
         });
}

// The "+" parts of a code, trimmed, empty ones left out.
std::vector<std::string> Parts(std::string_view code) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= code.size()) {
    size_t end = std::min(code.find('+', start), code.size());
    std::string part(platform::TrimBlanksAndTabs(code.substr(start, end - start)));
    if (!part.empty()) parts.push_back(std::move(part));
    start = end + 1;
  }
  return parts;
}

// The words of a code: split at "+" and at blanks.
std::vector<std::string> Words(std::string_view code) {
  std::vector<std::string> words;
  std::string word;
  for (char ch : code) {
    if (ch == '+' || IsBlank(ch)) {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word += ch;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// Address and value words paired on lines; nothing when a word does not fit.
std::vector<std::string> Pairs(const std::vector<std::string>& words, bool value4, bool value8) {
  std::vector<std::string> lines;
  if (words.empty() || words.size() % 2 != 0) return lines;
  for (size_t k = 0; k < words.size(); k += 2) {
    const std::string& value = words[k + 1];
    if (!IsHex(words[k], 8) || !((value4 && IsHex(value, 4)) || (value8 && IsHex(value, 8)))) {
      return {};
    }
    lines.push_back(words[k] + " " + value);
  }
  return lines;
}

// "_L 0x20123456 0x00000063" lines: each begins with an "_L" word.
std::vector<std::string> CwCheat(const std::vector<std::string>& words) {
  std::vector<std::string> lines;
  for (const std::string& w : words) {
    if (w == "_L") {
      lines.push_back(w);
    } else if (lines.empty()) {
      return {};
    } else {
      lines.back() += " " + w;
    }
  }
  return lines;
}

}  // namespace

std::vector<std::string> ChtCodeLines(std::string_view code, ChtCodeLayout layout) {
  std::vector<std::string> lines;
  switch (layout) {
    case ChtCodeLayout::AsWritten: break;
    case ChtCodeLayout::OnePerPart: lines = Parts(code); break;
    case ChtCodeLayout::Address8Value4: lines = Pairs(Words(code), true, false); break;
    case ChtCodeLayout::Address8Value8: lines = Pairs(Words(code), false, true); break;
    case ChtCodeLayout::Address8Value4Or8: lines = Pairs(Words(code), true, true); break;
    case ChtCodeLayout::CwCheatLines: lines = CwCheat(Words(code)); break;
  }
  if (lines.empty()) {
    std::string whole(platform::TrimBlanksAndTabs(code));
    if (!whole.empty()) lines.push_back(std::move(whole));
  }
  return lines;
}

std::string_view ChtLayoutRule(ChtCodeLayout layout) {
  switch (layout) {
    case ChtCodeLayout::AsWritten: return "as the collection writes them";
    case ChtCodeLayout::OnePerPart: return "one code a line (Game Genie, Pro Action Replay)";
    case ChtCodeLayout::Address8Value4: return "address and value a line: 80097C00 423F";
    case ChtCodeLayout::Address8Value8: return "address and value a line: 02000000 00000063";
    case ChtCodeLayout::Address8Value4Or8: return "address and value a line, 4 or 8 digits";
    case ChtCodeLayout::CwCheatLines: return "one _L line each: _L 0x20123456 0x00000063";
  }
  return {};
}

}  // namespace zub::writer
