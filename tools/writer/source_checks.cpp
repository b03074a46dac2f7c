/*
 * The name checks only answer yes or no and leave the wording of the error to the caller, while
 * ParseDate reports a bad value itself through the header fields it is given. Letters are compared
 * as plain ASCII ranges, so the locale has no influence and CP437 letters above 127 are refused in
 * folder and DOS file names.
 */
#include "writer/source_checks.h"

#include <algorithm>
#include <cstdio>

namespace zub::writer {
namespace {

bool IsNameChar(char ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
         ch == '_' || ch == '-' || ch == '!' || ch == '~';
}

bool AllNameChars(const std::string& s) {
  for (char ch : s) {
    if (!IsNameChar(ch)) return false;
  }
  return true;
}

bool ValidDay(int y, int mo, int d) {
  static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is tested first because it indexes the table. February has 29 there, and the leap
  // year rule below takes the day back: 2000 has it, 2100 does not.
  if (mo < 1 || mo > 12 || d < 1 || d > days[mo - 1]) return false;
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return !(mo == 2 && d == 29 && !leap);
}

}  // namespace

bool IsFolderName(const std::string& name) {
  if (name.empty() || name.size() > 8) return false;
  return std::all_of(name.begin(), name.end(), [](char ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
           ch == '_' || ch == '-';
  });
}

bool IsMemberName(const std::string& name) {
  return !name.empty() && name.size() <= 23 && name.front() != ' ' && name.back() != ' ';
}

bool IsDosFileName(const std::string& name) {
  // Splits at the first dot. A second dot lands in the extension and fails the character test, and
  // "NAME." fails because a dot needs an extension after it.
  size_t dot = name.find('.');
  std::string base = name.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  return !base.empty() && base.size() <= 8 && ext.size() <= 3 && AllNameChars(base) &&
         AllNameChars(ext) && (dot == std::string::npos || !ext.empty());
}

DateTime ParseDate(const HeaderFields& f, const std::string& key) {
  DateTime d;
  auto text = f.Get(key);
  if (!text) return d;
  // Receives any character after the minutes, which raises the count to 6 and so refuses the text.
  char tail = 0;
  int n = std::sscanf(text->c_str(), "%4d-%2d-%2d %2d:%2d%c", &d.year, &d.month, &d.day, &d.hour,
                      &d.minute, &tail);
  // The length test demands full digits: "1999-1-5" also yields three numbers but has only 8
  // characters.
  bool dateOnly = n == 3 && text->size() == 10;
  bool dateTime = n == 5 && text->size() == 16;
  // The years are those a DOS date can hold, 1980 plus 7 bits. The lower bounds on hour and minute
  // matter because %2d also accepts "-1".
  if ((!dateOnly && !dateTime) || d.year < 1980 || d.year > 2107 ||
      !ValidDay(d.year, d.month, d.day) || d.hour > 23 || d.minute > 59 || d.hour < 0 ||
      d.minute < 0) {
    f.Fail(key, "'" + key + "' must be a date YYYY-MM-DD or YYYY-MM-DD HH:MM (1980 to 2107)");
  }
  if (dateOnly) d.hour = d.minute = 0;
  return d;
}

}  // namespace zub::writer
