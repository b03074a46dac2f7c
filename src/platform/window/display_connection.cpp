#include "platform/window/display_connection.h"

// X11's headers come only with SDL's system window information, and stay in
// this file: they define words such as None and Bool as macros.
#include <SDL.h>
#include <SDL_syswm.h>

namespace zub::platform {

int DisplayConnectionFd(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
    return ConnectionNumber(info.info.x11.display);
  }
#endif
  (void)window;
  return -1;
}

}  // namespace zub::platform
