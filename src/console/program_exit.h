// Ending the program from deep inside an operation (the option help, the
// terminate answer of the not-found prompt) throws ProgramExit; the entry point
// catches it, restores the terminal and exits with the code.
#pragma once

namespace zub::console {

struct ProgramExit {
  int code = 0;
};

}  // namespace zub::console
