// Sleeping until the desktop sends the window an event, without SDL's wake-up message.
//
// While SDL_WaitEventTimeout sleeps with a window open, SDL on X11 answers every event
// it takes by sending the window a wake-up message from a second X connection of its
// own, meant for other threads that post events. The server may handle that message
// after the window is gone, when the program ended on the very event (a close or a q),
// and the error it answers ends the program in Xlib with status 1 as SDL closes its
// connections. The window host posts no events from other threads, so on X11 it sleeps
// on the X connection itself and takes the events with SDL_PollEvent, which sends no
// wake-ups.
#pragma once

#include <SDL_video.h>

#include <optional>

struct _XDisplay;  // Xlib's Display

namespace taverin::host::sdl {

// How a sleep on the X connection ended.
enum class Woken { kReadable, kTimedOut, kInterrupted };

class X11Connection {
 public:
  // The window's X connection, when the window is on X11.
  static std::optional<X11Connection> Of(SDL_Window* window);

  // Sleeps until the connection has something to read or `timeout_ms` passed (-1: no
  // limit); a signal or an error wakes it too. The caller takes the events with
  // SDL_PollEvent first, so that none waits already read in Xlib's queue.
  Woken Await(int timeout_ms) const;

  // Whether Xlib holds events it already read from the connection; asks nothing of the
  // server.
  bool HoldsReadEvents() const;
  // Sends the requests Xlib holds and reads, without waiting, what the server sent:
  // whether events wait in Xlib's queue then.
  bool HasEvents() const;

 private:
  X11Connection(_XDisplay* display, int descriptor) : display_(display), descriptor_(descriptor) {}

  _XDisplay* display_;
  int descriptor_;
};

}  // namespace taverin::host::sdl
