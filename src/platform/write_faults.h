// Write faults as errors, not deaths: a pipe whose reader has gone (SIGPIPE) and
// a write past the file-size limit (SIGXFSZ) would end the process by default and
// leave the terminal raw. Ignored, the write fails with EPIPE or EFBIG instead
// and the caller shows its error box.
#pragma once

#include <spawn.h>

namespace zub::platform {

// Ignores SIGPIPE and SIGXFSZ for the rest of the run; called once at start.
void IgnoreWriteFaultSignals();

// Gives a child started with these attributes the default actions back, so a
// spooler or tool the program runs behaves as it would from a shell.
void RestoreWriteFaultSignals(posix_spawnattr_t& attributes);

}  // namespace zub::platform
