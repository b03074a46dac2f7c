// The DOS command interpreter, run in-process: exactly the command lines the
// program writes. `dir`, `sort`, `copy`, `md`, `echo`, `if errorlevel`, `goto`,
// labels and batch files, the extractor `unrar` / `unrar32`, the pipe "|",
// redirection ">", ">>" and ">nul", double-quoted words. Nothing is handed to a
// host shell; an unknown command gives "Bad command or file name".
#pragma once

#include <string>
#include <vector>

#include "command/shell_state.h"

namespace zub::command {

// One of the program's own commands as values: the command, its argument words
// and where its output goes. Nothing in it is read as command-line syntax again,
// so a blank, quote, "|", ">", "&" or "%" in a path stays part of that path.
struct CommandCall {
  std::string name;
  std::vector<std::string> args;
  std::string redirect;     // the output's file; "" the screen, "nul" nowhere
  bool append = false;      // add to the file (">>") rather than replace it (">")
  bool sortOutput = false;  // the output sorted before it goes there ("|sort")
  // For the program's own extractor: the folder of the archives' entry indexes
  // (rar/entry_index.h). Not a word of the command: an extractor of
  // another make gets the same command line.
  std::string entryIndexDirectory;
};

// Runs the call and returns its exit code; the screen takes what RunCommandLine
// shows.
int RunCommandCall(const platform::DriveMap& drives, const CommandCall& call,
                   const OutputSink& screen);

// Runs one command line and returns its exit code (for a batch file, the
// ERRORLEVEL it ends with). Output that is not redirected, and every error
// message, goes to `screen` as CP437 text with CR LF line ends.
int RunCommandLine(const platform::DriveMap& drives, const std::string& line,
                   const OutputSink& screen);

// One line within a running interpreter (batch files use it for their lines).
CommandResult ExecuteLine(const std::string& line, ShellState& shell);

}  // namespace zub::command
