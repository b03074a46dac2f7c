// The backend for a standard output that is not a terminal: nothing is drawn,
// text written as DOS output goes to standard output as lines, and no input ever
// comes, so the first wait for a key ends the program.
#pragma once

#include <cstdio>

#include "platform/backend.h"

namespace zub::platform {

class PlainBackend : public Backend {
 public:
  explicit PlainBackend(FILE* out = stdout) : out_(out) {}
  void Teletype(std::string_view cp437, bool endLine) override;

 private:
  FILE* out_;
};

}  // namespace zub::platform
