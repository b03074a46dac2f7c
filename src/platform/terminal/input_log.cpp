#include "platform/terminal/input_log.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "platform/ascii_text.h"
#include "platform/side_file.h"

namespace zub::platform {
namespace {

double NowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// A key as the log shows it: a printable ASCII character as itself in quotes,
// anything else (controls, CP437 letters, NUL and a scan code) in hex.
std::string KeyText(const std::string& key) {
  if (key.size() == 1 && key[0] >= 0x20 && key[0] < 0x7F) return "'" + key + "'";
  return HexBytes(key);
}

}  // namespace

std::string HexBytes(std::string_view bytes) {
  std::string text;
  for (unsigned char b : bytes) {
    if (!text.empty()) text += ' ';
    text += HexText(b, 2);
  }
  return LowerAZ(text);
}

std::unique_ptr<InputLog> InputLog::Open(const std::string& hostPath, std::string* error) {
  int fd = OpenSideFileForAppend(hostPath, SideFileReaders::UserOnly, error);
  if (fd < 0) return nullptr;
  return std::unique_ptr<InputLog>(new InputLog(fd));
}

InputLog::InputLog(int fd) : fd_(fd), openedAt_(NowMs()) {}

InputLog::~InputLog() { ::close(fd_); }

void InputLog::Bytes(std::string_view bytes) { Line("read", HexBytes(bytes)); }

void InputLog::Keys(const std::deque<std::string>& keys) {
  for (const std::string& key : keys) Line("key", KeyText(key));
}

void InputLog::Mouse(const std::deque<MouseEvent>& events) {
  for (const MouseEvent& e : events) {
    Line("mouse", "dx " + std::to_string(e.dx) + " dy " + std::to_string(e.dy) + " buttons " +
                      std::to_string(e.buttons));
  }
}

// One write per line, so lines of a log shared by two runs never interleave.
// A log that cannot be written is not worth stopping the program for.
void InputLog::Line(std::string_view kind, const std::string& text) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%10.1f ", NowMs() - openedAt_);
  std::string line = stamp;
  line += kind;
  line.append(6 - kind.size(), ' ');
  line += text;
  line += '\n';
  [[maybe_unused]] const ssize_t written = ::write(fd_, line.data(), line.size());
}

}  // namespace zub::platform
