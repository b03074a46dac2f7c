// Any bytes from the terminal: every key decoded must be a DOS key (one non-NUL
// character, or NUL and a scan code), every mouse change a button change, a
// move of whole cells (8 driver units each) or a one-cell wheel step, and the
// result must not depend on how the bytes were split into reads. The first
// byte chooses the Backspace option and where the reads are cut.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <string_view>

#include "platform/terminal/key_parser.h"

namespace {

using zub::platform::KeyParser;
using zub::platform::MouseEvent;

struct Decoded {
  std::deque<std::string> keys;
  std::deque<MouseEvent> mouse;
};

Decoded Parse(KeyParser::Options options, std::string_view bytes, size_t step) {
  KeyParser parser(options);
  Decoded d;
  for (size_t at = 0; at < bytes.size(); at += step) {
    parser.Feed(bytes.substr(at, step), d.keys, d.mouse);
  }
  parser.Flush(d.keys, d.mouse);
  if (parser.Waiting()) std::abort();  // a flush takes everything held back
  return d;
}

void CheckWellFormed(const Decoded& d) {
  for (const std::string& key : d.keys) {
    bool character = key.size() == 1 && key[0] != '\0';
    bool extended = key.size() == 2 && key[0] == '\0' && key[1] != '\0';
    if (!character && !extended) std::abort();
  }
  for (const MouseEvent& e : d.mouse) {
    if (e.dx % 8 != 0 || e.dy % 8 != 0) std::abort();
    if (e.buttons < 0 || e.buttons > 7) std::abort();
  }
}

bool Same(const Decoded& a, const Decoded& b) {
  if (a.keys != b.keys || a.mouse.size() != b.mouse.size()) return false;
  for (size_t i = 0; i < a.mouse.size(); ++i) {
    if (a.mouse[i].dx != b.mouse[i].dx || a.mouse[i].dy != b.mouse[i].dy ||
        a.mouse[i].buttons != b.mouse[i].buttons) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  KeyParser::Options options{.backspaceSendsCtrlH = (data[0] & 1) != 0};
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  Decoded whole = Parse(options, bytes, bytes.size() + 1);
  CheckWellFormed(whole);
  for (size_t step : {size_t{1}, size_t{2} + (data[0] >> 4)}) {
    if (!Same(whole, Parse(options, bytes, step))) {
      std::fprintf(stderr, "reads of %zu bytes decode differently\n", step);
      std::abort();
    }
  }
  return 0;
}
