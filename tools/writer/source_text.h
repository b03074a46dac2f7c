// Reading the hand-written source files of a database: UTF-8 text turned into
// code page 437 lines, each remembered with its line number so that every mistake
// can be reported as "file:line: what is wrong".
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace zub::writer {

// A mistake in the source, located at a file and a line (0: the file as a whole).
class SourceError : public std::runtime_error {
 public:
  SourceError(const std::string& file, int line, const std::string& message);
  const std::string& file() const { return file_; }
  int line() const { return line_; }

 private:
  std::string file_;
  int line_;
};

struct SourceLine {
  int number = 0;    // from 1
  std::string text;  // CP437, without the line end
};

// The lines of a UTF-8 file (LF or CR LF ends; a leading byte order mark is
// skipped), converted to CP437. Malformed UTF-8 and characters that CP437 lacks
// are errors at their line. A missing file is an error at line 0.
std::vector<SourceLine> ReadSourceLines(const std::string& path);

// The bytes of a file as they are; a missing file is an error.
std::string ReadBinaryFile(const std::string& path);

// UTF-8 into CP437, or an error naming the first character that cannot be
// converted (for texts given on the command line or in file names).
std::string Utf8ToCp437Strict(const std::string& utf8, const std::string& file, int line);

}  // namespace zub::writer
