#include "platform/terminal/terminal_backend.h"

// Not built yet: there is no terminal backend, so the plain one is used.
namespace zub::platform {

std::unique_ptr<Backend> CreateTerminalBackend() { return nullptr; }

}  // namespace zub::platform
