// Pushing a small rectangle of an X11 window's surface with the pixels in the request,
// which needs no answer from the server.
#pragma once

#include <SDL_rect.h>
#include <SDL_surface.h>
#include <SDL_video.h>

#include <memory>

namespace taverin::host::sdl {

// SDL pushes a window surface's pixels to an X server through shared memory and then
// waits for the server to have taken them before it returns (a round trip, so a second
// wake-up of the program), as the memory is painted again afterwards. A rectangle of a
// few thousand pixels (a blink of the text cursor, a step of the board's cursor) costs
// less sent in the request itself: once sent it is the server's, and nothing waits.
class X11Push {
 public:
  // The window must outlive the pusher.
  explicit X11Push(SDL_Window* window);
  ~X11Push();
  X11Push(const X11Push&) = delete;
  X11Push& operator=(const X11Push&) = delete;

  // Sends `rect` of `surface`, the window's surface, to the server; false when it was
  // not sent, and SDL must push it: not an X11 window, a rectangle too large, or pixels
  // not laid out as the window's visual takes them.
  bool Push(SDL_Surface* surface, const SDL_Rect& rect);

 private:
  struct Target;
  // The X window the last push went to, with what pushing to it needs.
  bool Aim();

  SDL_Window* window_;
  std::unique_ptr<Target> target_;
};

}  // namespace taverin::host::sdl
