/*
 * Folds and compares text byte by byte through FoldLetter, independent of the locale.
 */
#include "database/ascii_case.h"

namespace zub::database {

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& ch : out) ch = static_cast<char>(FoldLetter(static_cast<uint8_t>(ch)));
  return out;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  // Folding keeps the length, so unequal sizes cannot match, and the loop may index both texts.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldLetter(static_cast<uint8_t>(a[i])) != FoldLetter(static_cast<uint8_t>(b[i])))
      return false;
  }
  return true;
}

}  // namespace zub::database
