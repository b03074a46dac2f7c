// The lines of a text file held in memory, as the source files, the imported
// cheat files and the database texts are read: each line ends at LF or CR LF,
// the last may have no end, and a leading UTF-8 byte order mark is skipped.
#pragma once

#include <string_view>

namespace zub::writer {

class LineReader {
 public:
  explicit LineReader(std::string_view bytes) : rest_(bytes) {
    if (rest_.starts_with(kByteOrderMark)) rest_.remove_prefix(kByteOrderMark.size());
  }

  // The next line without its end; false after the last.
  bool Next(std::string_view& line) {
    if (rest_.empty()) return false;
    const size_t end = rest_.find('\n');
    line = rest_.substr(0, end);
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    ++number_;
    return true;
  }
  // The number of the line Next gave last, from 1.
  int number() const { return number_; }

 private:
  static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  std::string_view rest_;
  int number_ = 0;
};

}  // namespace zub::writer
