// The terminal backend: the virtual screen shown in a real terminal through
// ncurses, with keys, mouse, resize and a terminal that is always restored.
#pragma once

#include <memory>

#include "platform/backend.h"

namespace zub::platform {

// The backend for the terminal on standard input and output, or nullptr when
// there is no usable terminal.
std::unique_ptr<Backend> CreateTerminalBackend();

}  // namespace zub::platform
