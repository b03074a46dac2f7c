// The program's outermost control: the start-up sequence, the main loop over the
// game list, the restart rule and the exit screen.
#pragma once

#include <string>

#include "platform/machine.h"
#include "state/cycle.h"

namespace zub::shell {

// Runs start-up cycles until the program ends; returns the exit code. Ending the
// program from deep inside (ProgramExit) is left to the caller to catch.
int RunProgram(platform::Machine& m, const std::string& commandLine);

// The work files deleted at the end of the program, in WorkDir.
inline constexpr const char* kWorkFiles[] = {"~zub_idx.tmp", "~zub_res.tmp", "~zub_usr.tmp",
                                             "~zub_vw.tmp",  "~zub_dir.tmp", "~zub_zbu.bat",
                                             "~zub_txi.tmp"};

// Shows the exit screen (80 by 25) and deletes the work files of c.
void ExitScreen(platform::Machine& m, state::Cycle& c);

}  // namespace zub::shell
