/*
 * Turns a text file into a list of display lines, each with its 1-based start, its length and
 * whether it holds the search text. BuildLineIndex reads line by line and carries one running
 * offset, which AddWrapped moves on as it cuts long lines. The text is not kept, so ReadLinePiece
 * fetches a line again by its position.
 */
#include "modules/text_viewer_index.h"

#include <algorithm>

#include "modules/text_viewer_lines.h"
#include "platform/ascii_text.h"

namespace zub::modules {
namespace {

constexpr int kProgressEvery = 50;

class IndexBuilder {
 public:
  IndexBuilder(std::string_view searchText, const std::function<void(int)>& progress)
      : search_(searchText), progress_(progress) {}

  // Add does not check the limit itself, so its callers ask here first.
  bool Full() const { return index_.lines.size() >= kMaxDisplayLines; }

  void Add(int64_t start, std::string_view part) {
    // ContainsFolded is true for an empty needle, so without the first test every line would be a
    // hit when nothing is searched.
    index_.lines.push_back({start, static_cast<int64_t>(part.size()),
                            !search_.empty() && ContainsFolded(part, search_)});
    const int n = static_cast<int>(index_.lines.size());
    if (n % kProgressEvery == 0 && progress_) progress_(n);
  }

  LineIndex& Index() { return index_; }

 private:
  std::string_view search_;
  const std::function<void(int)>& progress_;
  LineIndex index_;
};

// Cuts a line into parts of at most 80 characters; the offset moves past every
// part but the last, which the caller moves past with the line end.
void AddWrapped(IndexBuilder& b, int64_t& offset, std::string_view line) {
  while (line.size() > kWrapWidth && !b.Full()) {
    const size_t part = WrapPartLength(line);
    b.Add(offset + 1, line.substr(0, part));
    offset += static_cast<int64_t>(part);
    line.remove_prefix(part);
  }
  // An empty line is added too, with length 0, so blank lines keep their row.
  if (!b.Full()) b.Add(offset + 1, line);
  offset += static_cast<int64_t>(line.size());
}

}  // namespace

size_t WrapPartLength(std::string_view line) {
  // The blank stays at the end of its part: with the last one at index 70 the part is 71 long. A
  // blank at index 0 still gives 1, so the caller's loop moves on.
  const auto blank = line.substr(0, kWrapWidth).find_last_of(' ');
  return blank == std::string_view::npos ? kWrapWidth : blank + 1;
}

std::string ReadLinePiece(platform::File& file, int64_t offset, int64_t count) {
  std::string bytes(static_cast<size_t>(std::max<int64_t>(count, 0)), '\0');
  bytes.resize(file.ReadAt(offset, bytes.data(), bytes.size()));
  bytes.resize(std::min(bytes.find_first_of("\r\n"), bytes.size()));
  return bytes;
}

bool ContainsFolded(std::string_view text, std::string_view lowerNeedle) {
  if (lowerNeedle.empty()) return true;
  if (text.size() < lowerNeedle.size()) return false;
  // Folding the text first leaves a plain search, which runs on memchr and memcmp.
  thread_local std::string folded;
  folded.resize(text.size());
  std::transform(text.begin(), text.end(), folded.begin(), [](char ch) {
    return static_cast<char>(platform::FoldAZ(static_cast<uint8_t>(ch)));
  });
  return std::string_view(folded).find(lowerNeedle) != std::string_view::npos;
}

LineIndex BuildLineIndex(platform::File& file, int64_t startPosition, bool wrap,
                         std::string_view searchText, const std::function<void(int)>& progress) {
  IndexBuilder b(searchText, progress);
  // Positions count from where reading starts, so every start is a true one.
  int64_t offset = std::max<int64_t>(startPosition, 1) - 1;
  TextLineReader reader(file, offset);
  std::string_view line;
  int endBytes = 0;
  while (!b.Full() && reader.Next(line, endBytes)) {
    if (wrap) {
      AddWrapped(b, offset, line);
    } else {
      b.Index().longest = std::max(b.Index().longest, static_cast<int64_t>(line.size()));
      b.Add(offset + 1, line);
      offset += static_cast<int64_t>(line.size());
    }
    // With "AB", a two-byte line end and "CD", the offset goes 0, 2, 4 and the second line starts
    // at 5.
    offset += endBytes;
  }
  if (wrap) b.Index().longest = kWrapWidth;
  // Index() returns a reference, so without the move the whole list would be copied.
  return std::move(b.Index());
}

}  // namespace zub::modules
