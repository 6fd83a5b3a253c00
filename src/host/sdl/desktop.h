// The window's own connection to its desktop, X11's or Wayland's, for what SDL does not
// say: whether events wait, whether a window manager runs, whether the connection broke.
// Xlib's names stay in desktop.cpp, where they meet no names of the program's.
#pragma once

#include <SDL_video.h>

struct _XDisplay;  // Xlib's Display
struct wl_display;

namespace taverin::host::sdl {

class Desktop {
 public:
  explicit Desktop(SDL_Window* window);

  bool IsX11() const { return x11_ != nullptr; }
  // X11: sleeps until the connection has something to read or `timeout_ms` passed (-1:
  // no limit); false when the time was up. The caller takes the events with
  // SDL_PollEvent first, so that none waits already read in Xlib's queue.
  bool AwaitX11(int timeout_ms) const;
  // X11: whether Xlib holds events it already read from the connection; asks nothing of
  // the server. HasX11Events also sends the requests Xlib holds and reads, without
  // waiting, what the server sent.
  bool HoldsX11Events() const;
  bool HasX11Events() const;
  // Whether a window manager could take the window to full screen: on X11 one that owns
  // the screen; always elsewhere.
  bool HasWindowManager() const;
  // Whether the Wayland connection broke (SDL reports it as a quit).
  bool WaylandLost() const;

  // On X11, a lost connection or an error Xlib has no handler for ends the program with
  // one line of its own and status 1, in place of Xlib's lines.
  static void SayX11Faults();

 private:
  _XDisplay* x11_ = nullptr;
  wl_display* wayland_ = nullptr;
};

}  // namespace taverin::host::sdl
