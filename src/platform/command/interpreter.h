// The DOS command interpreter, run in-process: exactly the command lines the
// program writes. `dir`, `sort`, `copy`, `md`, `echo`, `if errorlevel`, `goto`,
// labels and batch files, the extractor `unrar` / `unrar32`, the pipe "|",
// redirection ">", ">>" and ">nul", double-quoted words. Nothing is handed to a
// host shell; an unknown command gives "Bad command or file name".
#pragma once

#include <string>

#include "platform/command/shell_state.h"

namespace zub::platform::command {

// Runs one command line and returns its exit code (for a batch file, the
// ERRORLEVEL it ends with). Output that is not redirected, and every error
// message, goes to `screen` as CP437 text with CR LF line ends.
int RunCommandLine(const std::string& line, const OutputSink& screen);

// One line within a running interpreter (batch files use it for their lines).
CommandResult ExecuteLine(const std::string& line, ShellState& shell);

}  // namespace zub::platform::command
