// The backend of the tests: input comes from a script, the clock is the test's,
// and the screen is read back as text and attributes. No terminal is needed.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace zub::platform {

class HeadlessBackend : public Backend {
 public:
  // One step of the script, delivered by one poll.
  struct Step {
    std::vector<std::string> keys;
    std::vector<MouseEvent> mouse;
    double advanceSeconds = 0;  // the clock moves on before the step is delivered
    TextSize hostSize;          // when not zero: the host's text area from now on
    // Called with the screen last presented when the step is delivered; a step of
    // no keys or mouse events waits for a poll that waits.
    std::function<void(const VirtualScreen&)> look;
  };

  // Script helpers. Keys() queues every character of `text` as a key of its own,
  // each delivered by its own poll.
  HeadlessBackend& Key(std::string key);
  HeadlessBackend& Keys(std::string_view text);
  HeadlessBackend& Extended(int scanCode);
  HeadlessBackend& Mouse(MouseEvent event);
  HeadlessBackend& Click(int button);  // press and release, one poll each
  HeadlessBackend& Wait(double seconds);
  HeadlessBackend& Then(Step step);
  // A window resized to `size`: the next poll delivers no key.
  HeadlessBackend& Resize(TextSize size);
  // `look` sees the screen as the program shows it when it next waits for input
  // (polls that do not wait pass it by).
  HeadlessBackend& Look(std::function<void(const VirtualScreen&)> look);
  bool ScriptDone() const { return script_.empty(); }

  void SetMouseAvailable(bool on) { mouseAvailable_ = on; }
  void SetClock(double secondsSinceMidnight) { clock_ = secondsSinceMidnight; }
  // Makes the backend report a host text area, as a terminal of that size does.
  void SetHostTextSize(TextSize size) { hostTextSize_ = size; }
  TextSize HostTextSize() const override { return hostTextSize_; }

  bool Poll(std::deque<std::string>& keys, std::deque<MouseEvent>& mouse, int timeoutMs) override;
  bool EnableMouse() override { return mouseAvailable_; }
  double SecondsSinceMidnight() override { return clock_; }
  void Sleep(double seconds) override;
  void Teletype(std::string_view cp437, bool endLine) override;
  void Present(const VirtualScreen& screen) override { shown_ = &screen; }
  bool CopyToClipboard(const std::vector<std::string>& cp437Lines) override;

  // The lines of the last copy to the clipboard, as given; empty before one.
  const std::vector<std::string>& ClipboardLines() const { return clipboard_; }

  // Everything written as DOS output, lines separated by "\n".
  const std::string& TeletypeText() const { return teletype_; }

 private:
  std::deque<Step> script_;
  bool mouseAvailable_ = false;
  double clock_ = 12 * 3600.0;
  std::string teletype_;
  std::vector<std::string> clipboard_;
  TextSize hostTextSize_;
  const VirtualScreen* shown_ = nullptr;
};

// Row `row` of the visible page as UTF-8 (the screen's columns, trailing blanks kept).
std::string ScreenRowText(const VirtualScreen& screen, int row);
// The same as CP437 bytes.
std::string ScreenRowBytes(const VirtualScreen& screen, int row);
// Every row of the visible page, trailing blanks removed, joined by "\n".
std::string ScreenText(const VirtualScreen& screen);

}  // namespace zub::platform
