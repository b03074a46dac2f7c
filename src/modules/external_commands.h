// Running the program's commands through the DOS command interpreter, and the
// extractor's name and quoting as they depend on long file names.
#pragma once

#include <string>

#include "command/interpreter.h"
#include "platform/machine.h"
#include "state/cycle.h"

namespace zub::modules {

using command::CommandCall;

// Runs commandLine to its end and returns its exit code. What it prints without
// redirection appears on the console at the cursor, as DOS prints it.
int RunCommand(platform::Machine& m, state::Cycle& c, const std::string& commandLine);

// The same for a call whose words are values: paths and names from settings,
// the environment or modules go here, never into a command line.
int RunCommand(platform::Machine& m, state::Cycle& c, const CommandCall& call);

// `path` as an argument word that no command takes for a switch: a leading "/"
// becomes "\" and a leading "-" gets ".\" before it (both name the same file).
std::string PathArgument(std::string path);

// "unrar32" when long file names are available, "unrar" otherwise.
std::string ExtractorName(platform::Machine& m, const state::Cycle& c);

// A double quote when long file names are available, "" otherwise (names with
// blanks can only occur with long names).
std::string NameQuote(platform::Machine& m, const state::Cycle& c);

}  // namespace zub::modules
