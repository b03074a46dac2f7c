// The viewer's index of display lines: where each one starts in the file, how
// long it is and whether it holds the search text. Drawing a screen then reads
// only the lines on it, whatever the size of the file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace zub::modules {

inline constexpr int kMaxDisplayLines = 16000;
inline constexpr int kWrapWidth = 80;

struct DisplayLine {
  int64_t start = 1;   // 1-based byte position in the file
  int64_t length = 0;  // characters
  bool hit = false;    // holds the search text (letter case folded)
};

struct LineIndex {
  std::vector<DisplayLine> lines;
  int64_t longest = 0;  // the longest line, 80 while wrapping
};

// The length of the first part of a line longer than 80 characters when it is
// wrapped: up to and including the last blank among its first 80 characters, or
// 80 when there is none.
size_t WrapPartLength(std::string_view line);

// Indexes the file from the 1-based byte startPosition on, at most
// kMaxDisplayLines display lines; what lies beyond is not shown. searchText is
// in lower case, empty for no search. progress gets the count every 50 lines.
LineIndex BuildLineIndex(platform::File& file, int64_t startPosition, bool wrap,
                         std::string_view searchText, const std::function<void(int)>& progress);

// The bytes of a line of `file` from the 0-based `offset` on, at most `count`,
// cut at its end.
std::string ReadLinePiece(platform::File& file, int64_t offset, int64_t count);

// Whether `text` holds `lowerNeedle` when its letters A to Z are folded.
bool ContainsFolded(std::string_view text, std::string_view lowerNeedle);

}  // namespace zub::modules
