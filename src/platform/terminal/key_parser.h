// Decoding of the bytes a terminal sends into DOS keys and mouse changes.
//
// Keys come out as the BIOS keyboard gives them to a DOS program: one character
// (CP437), or NUL followed by the scan code of an extended key. Mouse reports
// (SGR, mode 1006, and the older X10 form) become button changes and
// movements: a report at another cell than the last one moves the pointer by the
// difference, 8 driver units to a text cell each way, as a mouse reports
// mickeys; the wheel becomes a movement of one text cell.
//
// The parser is pure: it holds back the bytes of a sequence that is not complete
// yet, so a read that ends in the middle of one loses nothing. A lone ESC is held
// back too, because it may start a sequence; the caller calls Flush() once no
// further byte came within a short delay, and the ESC becomes the Esc key.
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "platform/backend.h"

namespace zub::platform {

class KeyParser {
 public:
  struct Options {
    // What the terminal sends for Backspace: DEL (127, the common case) or
    // Ctrl+H (8). The other of the two is then taken as Ctrl+Backspace.
    bool backspaceSendsCtrlH = false;
  };

  KeyParser() = default;
  explicit KeyParser(Options options) : options_(options) {}

  // Decodes `bytes` after what was held back; complete keys and mouse changes
  // are appended in the order they were sent.
  void Feed(std::string_view bytes, std::deque<std::string>& keys, std::deque<MouseEvent>& mouse);

  // True while bytes are held back that could still become a longer sequence.
  bool Waiting() const { return !held_.empty(); }

  // No further byte came in time: what is held back is taken as typed (a lone
  // ESC is the Esc key; an unfinished sequence gives Esc and its other bytes).
  void Flush(std::deque<std::string>& keys, std::deque<MouseEvent>& mouse);

 private:
  struct Output {
    std::deque<std::string>& keys;
    std::deque<MouseEvent>& mouse;
  };
  // Decodes one key or report at the start of `in`; returns the bytes used, or 0
  // when `in` is an unfinished sequence and `final` is false.
  size_t DecodeOne(std::string_view in, bool final, Output out);
  size_t DecodeEscape(std::string_view in, bool final, Output out);
  size_t DecodeCsi(std::string_view in, Output out);
  size_t DecodeUtf8Key(std::string_view in, bool final, Output out);
  void Decode(bool final, Output out);
  void MouseReport(int code, bool release, int column, int row, Output out);
  void MouseMoveTo(int column, int row, Output out);

  Options options_;
  std::string held_;
  int buttons_ = 0;  // mouse buttons held, as the reports said
  int column_ = -1;  // cell of the last mouse report; -1 before the first
  int row_ = -1;
};

}  // namespace zub::platform
