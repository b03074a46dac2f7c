// The first parallel printer, on the host. ZUB98_PRINTER names where printed lines
// go: a file to append to, or "|command args" to pipe them into a spooler such as
// lpr (run directly, never through a shell). Without it the printer reads as not
// selected. The file must be a regular file of the user's own: a link, a FIFO, a
// device or another user's file at that name is not written.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace zub::platform {

class Printer {
 public:
  Printer();
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // Sets the destination ("" for none); the environment's value at start.
  void Configure(std::string destination);

  // Status port bits: 4 selected, 5 out of paper, 7 not busy.
  int Status() const;

  // Sends one line (CP437 bytes, CR LF added), flushed at once. Errors are
  // sticky: after a failed line nothing more is sent until Close.
  void WriteLine(std::string_view line);
  // False from the first failed line on (errno holds its error).
  [[nodiscard]] bool Flush() const;
  // Lets the sink go (a spooler then starts the job); false when a line since
  // the last Close failed. The next line starts afresh.
  [[nodiscard]] bool Close();

  // Why the printer file was not opened at the last try ("" when it was, or when
  // the destination is a spooler), and the file's name.
  const std::string& Refusal() const { return refusal_; }
  const std::string& Destination() const { return destination_; }

 private:
  bool OpenSink();
  std::string destination_;
  std::string refusal_;
  FILE* sink_ = nullptr;
  bool isPipe_ = false;
  int child_ = -1;  // the spooler's process id
  int writeError_ = 0;
};

}  // namespace zub::platform
