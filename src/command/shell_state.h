// What the command interpreter carries from one command to the next: the exit
// code of the last program (ERRORLEVEL), the batch echo switch, a pending goto,
// and where text goes that no redirection takes.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/drive_map.h"

namespace zub::command {

// Unredirected output and every error message, CP437 text with CR LF line ends.
using OutputSink = std::function<void(std::string_view)>;

struct ShellState {
  ShellState(const platform::DriveMap& d, const OutputSink& s) : drives(d), screen(s) {}
  const platform::DriveMap& drives;
  const OutputSink& screen;
  int errorLevel = 0;
  bool echo = true;
  int batchDepth = 0;
  // Batch lines still allowed to run, shared by nested batch files, so that one
  // that loops or runs itself ends in bounded time.
  size_t batchLinesLeft = 1'000'000;
  std::optional<std::string> gotoLabel;
  // Where the program's own extractor keeps the entry indexes of archives; ""
  // when it walks every archive.
  std::string entryIndexDirectory;
};

// Where one command writes: the next command of a pipe, a file, or the screen.
using Writer = std::function<void(std::string_view)>;

struct CommandResult {
  int code = 0;
  bool external = false;  // only programs set ERRORLEVEL; internal commands leave it
};

inline void WriteLine(const Writer& out, std::string_view line) {
  out(line);
  out("\r\n");
}

}  // namespace zub::command
