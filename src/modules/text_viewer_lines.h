// Reading a text file line by line in large blocks, knowing how many bytes each
// line end took, so that the byte position of every line is exact.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace zub::modules {

class TextLineReader {
 public:
  // Reads `file` from the 0-based byte offset on.
  TextLineReader(platform::File& file, int64_t offset);

  // The next line without its end. endBytes is 2 for CR LF, 1 for a lone CR or
  // LF, 0 for a last line without an end. False at the end of the file.
  bool Next(std::string& line, int& endBytes);
  // The same, the line seen where it lies in the read block when it lies wholly
  // in it; valid until the next call.
  bool Next(std::string_view& line, int& endBytes);

 private:
  bool Fill();
  size_t LineEnd();

  platform::File& file_;
  bool positioned_ = false;  // a file that cannot be put at the offset reads as empty
  std::vector<char> buffer_;
  size_t pos_ = 0;
  size_t end_ = 0;
  size_t nextCr_ = 0;  // where the next CR lies (end_ when none), found once
  size_t nextLf_ = 0;
  std::string held_;  // a line that spans two blocks
};

}  // namespace zub::modules
