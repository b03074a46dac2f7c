// Letter case and blanks as the program compares texts: only the letters A to Z
// fold, and only the blank (code 32) is trimmed; every other CP437 byte stays.
// Command lines and source files also count the tab as a blank: the *Tabs forms.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zub::platform {

constexpr uint8_t FoldAZ(uint8_t ch) { return ch >= 'A' && ch <= 'Z' ? ch + 32 : ch; }

constexpr char FoldAZ(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch + 32) : ch; }

inline bool EqualAZ(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldAZ(a[i]) != FoldAZ(b[i])) return false;
  }
  return true;
}

inline std::string LowerAZ(std::string_view text) {
  std::string out(text);
  for (char& ch : out) ch = FoldAZ(ch);
  return out;
}

inline std::string UpperAZ(std::string_view text) {
  std::string out(text);
  for (char& ch : out) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return out;
}

constexpr bool IsBlankOrTab(char ch) { return ch == ' ' || ch == '\t'; }

// `value` in upper-case hexadecimal, with zeros in front up to `digits` digits.
inline std::string HexText(uint64_t value, int digits = 1) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (; value > 0 || static_cast<int>(text.size()) < digits; value >>= 4)
    text.insert(text.begin(), kDigits[value & 15]);
  return text;
}

// A byte below 32: line ends, the tab, escape; CP437 shows every other byte.
inline bool HasControlCharacter(std::string_view text) {
  for (char ch : text) {
    if (static_cast<unsigned char>(ch) < 32) return true;
  }
  return false;
}

inline std::string_view TrimTrailingBlanks(std::string_view text) {
  size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

inline std::string_view TrimBlanks(std::string_view text) {
  size_t start = text.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string_view()
                                         : TrimTrailingBlanks(text.substr(start));
}

inline std::string_view TrimBlanksAndTabs(std::string_view text) {
  size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

// The fields of `line` between the `separator`s, empty ones kept; one field
// for a line without any.
inline std::vector<std::string_view> SplitFields(std::string_view line, char separator) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (size_t at; (at = line.find(separator, start)) != std::string_view::npos; start = at + 1) {
    fields.push_back(line.substr(start, at - start));
  }
  fields.push_back(line.substr(start));
  return fields;
}

}  // namespace zub::platform
