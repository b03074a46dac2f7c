// Running a batch file: its lines in order, "@" hiding a line from the echo,
// ":label" lines as jump targets for "goto". Only programs set ERRORLEVEL. A
// batch file that loops without end is stopped after a bounded number of lines.
#pragma once

#include <string>

#include "command/shell_state.h"

namespace zub::command {

CommandResult RunBatch(const std::string& path, ShellState& shell);

}  // namespace zub::command
