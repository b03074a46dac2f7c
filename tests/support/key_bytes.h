// The bytes a backend delivers for a key: a key code of console/key_codes.h as
// one key of the input script.
#pragma once

#include <string>

#include "console/key_codes.h"

namespace zub::test {

// A character code gives that character; an extended key (a negative code)
// gives NUL followed by its scan code.
inline std::string KeyBytes(int code) {
  if (code < 0) return std::string{'\0', static_cast<char>(-code)};
  return std::string(1, static_cast<char>(code));
}

}  // namespace zub::test
