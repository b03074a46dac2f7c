// The terminal backend: the virtual screen's visible page shown in a real
// terminal. The terminal's description (terminfo, through ncurses) gives its
// colours and alternate screen; our own writer sends only the cells that changed
// since the last frame, in exact or nearest colours; input bytes are decoded by
// KeyParser. Resizing redraws, a too small window shows a notice, and the
// terminal is restored on every way out (TerminalModes).
#pragma once

#include <memory>

#include "platform/backend.h"

namespace zub::platform {

// The backend for the terminal on standard input and output, or nullptr when
// there is no usable terminal.
std::unique_ptr<Backend> CreateTerminalBackend();

// The same for a terminal read through `inputFd` and written through `outputFd`
// (a pseudo-terminal, say). Only one terminal backend may exist at a time.
std::unique_ptr<Backend> CreateTerminalBackend(int inputFd, int outputFd);

}  // namespace zub::platform
