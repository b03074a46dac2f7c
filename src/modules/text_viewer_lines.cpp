#include "modules/text_viewer_lines.h"

namespace zub::modules {
namespace {

constexpr size_t kBlockSize = 64 * 1024;

}  // namespace

TextLineReader::TextLineReader(platform::File& file, int64_t offset)
    : file_(file), buffer_(kBlockSize) {
  file_.Seek(offset);
}

bool TextLineReader::Fill() {
  pos_ = 0;
  end_ = file_.Read(buffer_.data(), buffer_.size());
  return end_ > 0;
}

bool TextLineReader::Next(std::string& line, int& endBytes) {
  line.clear();
  endBytes = 0;
  bool any = false;
  for (;;) {
    if (pos_ == end_ && !Fill()) return any;
    any = true;
    size_t i = pos_;
    while (i < end_ && buffer_[i] != '\r' && buffer_[i] != '\n') ++i;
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

}  // namespace zub::modules
