// Exporting the viewed text: a copy of the file under a name the user confirms,
// made by the command interpreter's "copy".
#pragma once

#include <string>
#include <string_view>

#include "platform/machine.h"
#include "state/cycle.h"

namespace zub::modules {

// The name proposed in the output directory: exportName ("export" when empty)
// with ".txt". Characters that would lead out of the directory or cannot be in
// a file name become "_".
std::string ProposedExportName(const state::Cycle& c, const std::string& exportName);

// The target an answer names: without leading and trailing blanks, ".TXT"
// added when it holds no dot.
std::string ExportTarget(const platform::DriveMap& drives, std::string_view answer);

// Whether the target goes into the copy command line as one name and nothing
// more: never a quote, "<", ">", "|" or a control character, and no "&" or
// blank when it cannot be quoted.
bool UsableInCopyCommand(std::string_view target, bool quoted);

// Asks for the target and copies the file there, confirming the outcome.
void ExportText(platform::Machine& m, state::Cycle& c, const std::string& file,
                const std::string& exportName);

}  // namespace zub::modules
