// Sleeping on the window's X connection.
#include "host/sdl/event_wait.h"

#include <SDL_syswm.h>
#include <poll.h>

namespace taverin::host::sdl {

// Gives nothing when SDL cannot describe the window, when it is not on X11, or when SDL was built
// without X11.
std::optional<X11Connection> X11Connection::Of(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
    return X11Connection(info.info.x11.display, ConnectionNumber(info.info.x11.display));
  }
#else
  (void)window;
#endif
  return std::nullopt;
}

Woken X11Connection::Await(int timeout_ms) const {
  pollfd readable{descriptor_, POLLIN, 0};
  const int ready = poll(&readable, 1, timeout_ms);
  if (ready == 0) return Woken::kTimedOut;
  // A hang-up or error on the descriptor also makes poll's count positive, so kReadable can mean a
  // broken connection; -1, as after a signal, becomes kInterrupted.
  return ready > 0 ? Woken::kReadable : Woken::kInterrupted;
}

bool X11Connection::HoldsReadEvents() const {
#if defined(SDL_VIDEO_DRIVER_X11)
  // QueuedAlready counts Xlib's queue and reads nothing.
  return XEventsQueued(display_, QueuedAlready) != 0;
#else
  // Never reached: without X11 support Of makes no X11Connection to call this on.
  return true;
#endif
}

bool X11Connection::HasEvents() const {
#if defined(SDL_VIDEO_DRIVER_X11)
  return XPending(display_) != 0;
#else
  return true;
#endif
}

}  // namespace taverin::host::sdl
