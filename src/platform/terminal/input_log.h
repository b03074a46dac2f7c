// A record of what the terminal sends, for chasing the quirks of one terminal:
// the bytes as read, the keys they were decoded to and the mouse reports, each
// line stamped with the milliseconds since the log was opened. Only input is
// recorded; the program never reads a secret from the terminal (the archive
// password is a build setting), so nothing secret reaches the log.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "platform/backend.h"

namespace zub::platform {

class InputLog {
 public:
  // Appends to the file at `hostPath`, created 0600 when missing; only a regular
  // file of the user's own that no one else may read, never through a link.
  // Nothing (and the reason in *error) when it cannot be opened.
  static std::unique_ptr<InputLog> Open(const std::string& hostPath, std::string* error);
  ~InputLog();
  InputLog(const InputLog&) = delete;
  InputLog& operator=(const InputLog&) = delete;

  void Bytes(std::string_view bytes);
  void Keys(const std::deque<std::string>& keys);
  void Mouse(const std::deque<MouseEvent>& events);

 private:
  explicit InputLog(int fd);
  void Line(std::string_view kind, const std::string& text);

  int fd_;
  double openedAt_;
};

// Bytes as the log shows them: two hex digits each, blank separated.
std::string HexBytes(std::string_view bytes);

}  // namespace zub::platform
