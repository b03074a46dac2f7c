// Reading parts of the headless screen in the screen tests.
#pragma once

#include <string>

#include "platform/cp437.h"
#include "platform/headless_backend.h"
#include "support/test_support.h"

namespace zub::test {

// `count` cells of `row` from `column` on, as UTF-8.
inline std::string Cells(const HeadlessMachine& h, int row, int column, int count) {
  std::string bytes = platform::ScreenRowBytes(h.machine.screen, row);
  return platform::Cp437ToUtf8(
      bytes.substr(static_cast<size_t>(column - 1), static_cast<size_t>(count)));
}

// Row `row` as UTF-8 without its trailing blanks.
inline std::string Trimmed(const HeadlessMachine& h, int row) {
  std::string bytes = platform::ScreenRowBytes(h.machine.screen, row);
  bytes.erase(bytes.find_last_not_of(' ') + 1);
  return platform::Cp437ToUtf8(bytes);
}

}  // namespace zub::test
