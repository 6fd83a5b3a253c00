// Shows the screen layer's picture in the window: crisp pixels in the 4:3 shape, painted
// straight into the window's surface and pushed only where they changed.
#pragma once

#include <SDL_surface.h>
#include <SDL_video.h>

#include "host/display.h"
#include "host/sdl/frame_painter.h"
#include "host/sdl/x11_push.h"

namespace taverin::host::sdl {

class Presenter {
 public:
  // The window must outlive the presenter.
  explicit Presenter(SDL_Window* window);
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // Shows the display, with the text cursor when `cursor_on`: paints and pushes to the
  // screen only the part of the window that changed since the last frame (a cursor
  // step, a disc, the blinking text cursor), all of it after Invalidate or when the
  // window's size or the screen mode changed.
  void Present(const Display& display, bool cursor_on);

  // The window's contents were lost (exposed, resized, restored): the next frame paints
  // and pushes all of it.
  void Invalidate() { everything_ = true; }

 private:
  // Where the painter paints: the window's own pixels when they are 0x00RRGGBB words,
  // else a surface of that format blitted onto them.
  SDL_Surface* Canvas(SDL_Surface* window_surface);

  SDL_Window* window_;
  FramePainter painter_;
  // Small rectangles on X11 (see X11Push); the rest through SDL.
  X11Push x11_push_;
  SDL_Surface* surface_ = nullptr;  // the window surface painted last
  SDL_Surface* staging_ = nullptr;
  bool everything_ = true;
};

}  // namespace taverin::host::sdl
