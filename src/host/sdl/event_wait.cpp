// Sleeping on the window's X connection.
#include "host/sdl/event_wait.h"

#include <SDL_syswm.h>
#include <poll.h>

namespace taverin::host::sdl {

std::optional<int> X11ConnectionOf(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
    return ConnectionNumber(info.info.x11.display);
  }
#else
  (void)window;
#endif
  return std::nullopt;
}

void AwaitConnection(int connection, int timeout_ms) {
  pollfd readable{connection, POLLIN, 0};
  // A signal or an error wakes it too; the caller looks at the events and the clock.
  poll(&readable, 1, timeout_ms);
}

}  // namespace taverin::host::sdl
