// "dir": the entries of a directory matching a wildcard, bare ("/b") or in the
// DOS layout; "/s" takes every directory below, with full DOS paths, "/ad" only
// directories ("/a-d" only files, "/a" hidden ones too); "/w", "/p" and their
// "/-" forms are accepted (wide and paged output do not apply here).
#pragma once

#include <string>
#include <vector>

#include "command/shell_state.h"

namespace zub::command {

CommandResult RunDir(const std::vector<std::string>& args, const Writer& out, ShellState& shell);

}  // namespace zub::command
