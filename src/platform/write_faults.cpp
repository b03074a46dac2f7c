/*
 * Ignores two signals in this process and marks them for default handling in spawned children,
 * which would otherwise inherit the ignoring through exec.
 */
#include "platform/write_faults.h"

#include <signal.h>

namespace zub::platform {

void IgnoreWriteFaultSignals() {
  struct sigaction ignore {};
  sigemptyset(&ignore.sa_mask);
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, nullptr);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

void RestoreWriteFaultSignals(posix_spawnattr_t& attributes) {
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGXFSZ);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  short flags = 0;
  // Reading the flags first keeps those the caller has already set.
  posix_spawnattr_getflags(&attributes, &flags);
  posix_spawnattr_setflags(&attributes, static_cast<short>(flags | POSIX_SPAWN_SETSIGDEF));
}

}  // namespace zub::platform
