// The internal commands the program's command lines use besides "dir": "sort",
// "copy", "md", "echo". Errors go to the screen (as the standard error output
// would), results to `out`.
#pragma once

#include <string>
#include <vector>

#include "command/command_line.h"
#include "command/shell_state.h"

namespace zub::command {

// Sorts the lines of `input` (or of the file named by the first argument),
// letters without regard to case, lines that compare equal in their order.
CommandResult RunSort(const std::vector<std::string>& args, const std::string& input,
                      const Writer& out, ShellState& shell);

// "copy SOURCE TARGET": one file, byte for byte; TARGET may be a directory.
CommandResult RunCopy(const std::vector<std::string>& args, const Writer& out, ShellState& shell);

// "md PATH": the directory and any missing ones above it.
CommandResult RunMakeDirectory(const std::vector<std::string>& args, ShellState& shell);

// "echo TEXT", "echo." (an empty line), "echo off", "echo on", "echo" (the state).
CommandResult RunEcho(const CommandWords& words, const Writer& out, ShellState& shell);

}  // namespace zub::command
