#include "modules/text_viewer_lines.h"

#include <algorithm>
#include <cstring>

namespace zub::modules {
namespace {

constexpr size_t kBlockSize = 256 * 1024;

}  // namespace

TextLineReader::TextLineReader(platform::File& file, int64_t offset)
    : file_(file), buffer_(kBlockSize) {
  positioned_ = file_.Seek(offset);
}

bool TextLineReader::Fill() {
  pos_ = 0;
  nextCr_ = nextLf_ = 0;
  end_ = positioned_ ? file_.Read(buffer_.data(), buffer_.size()) : 0;
  return end_ > 0;
}

// The next CR and the next LF at or after pos_ are found with memchr and kept
// until passed, so a text with only one kind of line end is still scanned once.
size_t TextLineReader::LineEnd() {
  auto next = [&](size_t& at, char ch) {
    if (at < pos_ || at == 0) {
      const void* hit = std::memchr(buffer_.data() + pos_, ch, end_ - pos_);
      at = hit ? static_cast<size_t>(static_cast<const char*>(hit) - buffer_.data()) : end_;
    }
    return at;
  };
  return std::min(next(nextCr_, '\r'), next(nextLf_, '\n'));
}

bool TextLineReader::Next(std::string& line, int& endBytes) {
  line.clear();
  endBytes = 0;
  bool any = false;
  for (;;) {
    if (pos_ == end_ && !Fill()) return any;
    any = true;
    const size_t i = LineEnd();
    line.append(buffer_.data() + pos_, i - pos_);
    pos_ = i;
    if (i == end_) continue;
    const char ended = buffer_[pos_++];
    endBytes = 1;
    // A CR may be the last byte of a block, its LF the first of the next one.
    if (ended == '\r' && (pos_ < end_ || Fill()) && buffer_[pos_] == '\n') {
      ++pos_;
      endBytes = 2;
    }
    return true;
  }
}

bool TextLineReader::Next(std::string_view& line, int& endBytes) {
  if (pos_ < end_) {
    const size_t i = LineEnd();
    // Wholly in the block, its end included: no copy.
    if (i + 1 < end_ || (i + 1 == end_ && buffer_[i] == '\n')) {
      line = std::string_view(buffer_.data() + pos_, i - pos_);
      endBytes = buffer_[i] == '\r' && buffer_[i + 1] == '\n' ? 2 : 1;
      pos_ = i + static_cast<size_t>(endBytes);
      return true;
    }
  }
  const bool got = Next(held_, endBytes);
  line = held_;
  return got;
}

}  // namespace zub::modules
