// The window's X11 or Wayland connection, through Xlib and the Wayland client library.
#include "host/sdl/desktop.h"

#include <SDL_syswm.h>
#include <poll.h>
#include <wayland-client-core.h>

#include <cstdio>
#include <cstdlib>

namespace taverin::host::sdl {
namespace {

// _Exit skips exit handlers and static destructors, so none of them can call Xlib again on the
// dead connection.
[[noreturn]] int ConnectionLost(::Display* display) {
  std::fprintf(stderr, "taverin: the connection to the X server %s was lost\n",
               DisplayString(display));
  std::_Exit(1);
}

// Xlib reports errors asynchronously, so the failed request may have been sent well before the
// call that runs this handler.
[[noreturn]] int RequestFailed(::Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadDrawable) {
    std::fprintf(stderr, "taverin: the window was destroyed by another program\n");
  } else {
    char text[256] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "taverin: the X server refused a request of the window: %s\n", text);
  }
  std::_Exit(1);
}

}  // namespace

// If SDL gives no information, or the subsystem is another one, both pointers stay null: IsX11 and
// WaylandLost then say false and HasWindowManager says true.
Desktop::Desktop(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL checks this version before it fills in the struct, and fails without it.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return;
  if (info.subsystem == SDL_SYSWM_X11) x11_ = info.info.x11.display;
  if (info.subsystem == SDL_SYSWM_WAYLAND) wayland_ = info.info.wl.display;
}

// Needs IsX11(), as do the two queries below: x11_ goes to Xlib unchecked.
bool Desktop::AwaitX11(int timeout_ms) const {
  pollfd readable{ConnectionNumber(x11_), POLLIN, 0};
  // An interrupted poll gives -1, which counts as true, so true does not promise an event.
  return poll(&readable, 1, timeout_ms) != 0;
}

bool Desktop::HoldsX11Events() const { return XEventsQueued(x11_, QueuedAlready) != 0; }

bool Desktop::HasX11Events() const { return XPending(x11_) != 0; }

// A window manager owns the selection WM_S0 while it manages screen 0.
bool Desktop::HasWindowManager() const {
  return x11_ == nullptr || XGetSelectionOwner(x11_, XInternAtom(x11_, "WM_S0", False)) != None;
}

bool Desktop::WaylandLost() const {
  return wayland_ != nullptr && wl_display_get_error(wayland_) != 0;
}

// Xlib keeps one pair of handlers for the whole process, so this needs no Desktop.
void Desktop::SayX11Faults() {
  XSetIOErrorHandler(ConnectionLost);
  XSetErrorHandler(RequestFailed);
}

}  // namespace taverin::host::sdl
