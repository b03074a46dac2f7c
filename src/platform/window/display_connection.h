// The file descriptor of the window system's connection, when SDL talks to an
// X server: waiting on it with poll() costs nothing while no event comes, where
// SDL's own timed wait reads the connection again and again. -1 elsewhere.
#pragma once

struct SDL_Window;

namespace zub::platform {

int DisplayConnectionFd(SDL_Window* window);

}  // namespace zub::platform
