/*
 * Plays a queue of scripted steps to the program. The helpers append steps through Then, and Poll
 * takes them from the front, moving the clock and filling the caller's queues. Present keeps only
 * a pointer to the screen, so the screen must outlive later polls that run a look. The functions
 * at the end turn the visible page into text.
 */
#include "platform/headless_backend.h"

#include "platform/cp437.h"

namespace zub::platform {

HeadlessBackend& HeadlessBackend::Key(std::string key) { return Then({{std::move(key)}, {}, 0}); }

HeadlessBackend& HeadlessBackend::Keys(std::string_view text) {
  for (char c : text) Key(std::string(1, c));
  return *this;
}

HeadlessBackend& HeadlessBackend::Extended(int scanCode) {
  // Built from a character list, because a C string would end at the zero byte; scan code 72 gives
  // the two bytes 0 and 72.
  return Key(std::string{'\0', static_cast<char>(scanCode)});
}

HeadlessBackend& HeadlessBackend::Mouse(MouseEvent event) { return Then({{}, {event}, 0}); }

HeadlessBackend& HeadlessBackend::Click(int button) {
  Mouse({0, 0, button});
  return Mouse({0, 0, 0});
}

HeadlessBackend& HeadlessBackend::Wait(double seconds) { return Then({{}, {}, seconds}); }

HeadlessBackend& HeadlessBackend::Resize(TextSize size) { return Then({.hostSize = size}); }

HeadlessBackend& HeadlessBackend::Look(std::function<void(const VirtualScreen&)> look) {
  return Then({.look = std::move(look)});
}

HeadlessBackend& HeadlessBackend::Then(Step step) {
  script_.push_back(std::move(step));
  return *this;
}

bool HeadlessBackend::Poll(std::deque<std::string>& keys, std::deque<MouseEvent>& mouse,
                           int timeoutMs) {
  if (script_.empty()) {
    // With no steps left, a timed wait passes at once on the scripted clock: 250 ms adds 0.25
    // seconds.
    if (timeoutMs > 0) clock_ += timeoutMs / 1000.0;
    return false;
  }
  // A look of its own waits for the program to wait: a poll that only looks
  // whether input came passes it by. One with keys looks as they come.
  const Step& next = script_.front();
  // The step stays at the front, and clock and queues are untouched.
  if (next.look && next.keys.empty() && next.mouse.empty() && timeoutMs >= 0) return true;
  // Moved out before the pop, which destroys the element `next` refers to.
  Step step = std::move(script_.front());
  script_.pop_front();
  clock_ += step.advanceSeconds;
  if (step.hostSize.rows > 0) hostTextSize_ = step.hostSize;
  if (step.look && shown_) step.look(*shown_);
  for (auto& k : step.keys) keys.push_back(std::move(k));
  for (auto& e : step.mouse) mouse.push_back(e);
  return true;
}

void HeadlessBackend::Sleep(double seconds) {
  if (seconds > 0) clock_ += seconds;
}

void HeadlessBackend::Teletype(std::string_view cp437, bool endLine) {
  teletype_ += cp437;
  if (endLine) teletype_ += '\n';
}

bool HeadlessBackend::CopyToClipboard(const std::vector<std::string>& cp437Lines) {
  clipboard_ = cp437Lines;
  return true;
}

std::string ScreenRowBytes(const VirtualScreen& screen, int row) {
  std::string bytes;
  for (int column = 1; column <= screen.columns; ++column) {
    bytes += static_cast<char>(screen.At(screen.visiblePage, row, column).ch);
  }
  return bytes;
}

std::string ScreenRowText(const VirtualScreen& screen, int row) {
  return Cp437ToUtf8(ScreenRowBytes(screen, row));
}

std::string ScreenText(const VirtualScreen& screen) {
  std::string text;
  for (int row = 1; row <= screen.rows; ++row) {
    std::string line = ScreenRowText(screen, row);
    // For a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line
    // is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    if (row > 1) text += '\n';
    text += line;
  }
  return text;
}

}  // namespace zub::platform
