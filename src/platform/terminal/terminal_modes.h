// The terminal's modes while the program runs, and their restoration on every
// way out of the process.
//
// Set-up, in this order: signal handlers, raw input (no echo, no line editing,
// no flow control, Ctrl+Z a plain key; Ctrl+C and Ctrl+\ still signal), then
// the `enter` sequence (alternate screen, cursor, mouse reporting...). Restore
// undoes them in reverse: the `leave` sequence, the saved modes, the handlers.
// Restore runs on a normal end, from the destructor when an exception unwinds,
// at exit(), and from the handlers of SIGINT, SIGTERM, SIGHUP, SIGQUIT and the
// crash signals (SEGV, ABRT, BUS, FPE, ILL), which then re-raise the signal so the
// process ends as it would have. A stop from outside (SIGTSTP) restores the
// terminal too, and SIGCONT sets the modes again and asks for a redraw. Only one
// such object exists at a time.
#pragma once

#include <termios.h>

#include <memory>
#include <string>

namespace zub::platform {

class TerminalModes {
 public:
  // Sets the program's modes on the terminal read through `inputFd` and written
  // through `outputFd`; nullptr when `inputFd` is no terminal.
  static std::unique_ptr<TerminalModes> Start(int inputFd, int outputFd, const std::string& enter,
                                              const std::string& leave);
  ~TerminalModes();
  TerminalModes(const TerminalModes&) = delete;
  TerminalModes& operator=(const TerminalModes&) = delete;

  // Puts the terminal back as it was; later calls do nothing.
  void Restore();

  // The terminal's modes before the program changed them.
  const termios& Original() const { return original_; }

  // A descriptor that becomes readable when the window was resized; poll it
  // beside the input. TakeResize() says whether that happened since last asked.
  int WakeFd() const;
  bool TakeResize();

 private:
  TerminalModes() = default;
  termios original_{};
};

// Writes all of `size` bytes, retrying after interruptions. Safe in a signal handler.
void WriteAll(int fd, const char* data, size_t size);

}  // namespace zub::platform
