// Running the program's command lines through the DOS command interpreter, and
// the extractor's name and quoting as they depend on long file names.
#pragma once

#include <string>

#include "console/cycle.h"
#include "platform/machine.h"

namespace zub::modules {

// Runs commandLine to its end and returns its exit code. What it prints without
// redirection appears on the console at the cursor, as DOS prints it.
int RunCommand(platform::Machine& m, console::Cycle& c, const std::string& commandLine);

// "unrar32" when long file names are available, "unrar" otherwise.
std::string ExtractorName(platform::Machine& m, const console::Cycle& c);

// A double quote when long file names are available, "" otherwise (names with
// blanks can only occur with long names).
std::string NameQuote(platform::Machine& m, const console::Cycle& c);

}  // namespace zub::modules
