// The window's former presentation, kept as the reference the frame painter must match:
// on SDL's software renderer, the picture as a texture enlarged k times with nearest
// sampling into a target texture, then drawn with linear sampling into the 4:3
// rectangle of an output cleared to black.
#pragma once

#include <SDL.h>

#include "screen/screen.h"

namespace taverin::host::sdl::testing {

class RendererPipeline {
 public:
  // An output of `width` by `height` pixels (0x00RRGGBB words).
  RendererPipeline(int width, int height);
  ~RendererPipeline();
  RendererPipeline(const RendererPipeline&) = delete;
  RendererPipeline& operator=(const RendererPipeline&) = delete;

  // False when SDL could not make the surface or the renderer.
  bool Ready() const { return renderer_ != nullptr; }
  // Draws the whole frame of the display (the picture converted, enlarged, cleared
  // around and shrunk) and returns the output.
  const SDL_Surface& Frame(const screen::Display& display, bool cursor_on);

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  // Kept from frame to frame while the picture's size stays, as the window kept them.
  SDL_Texture* picture_ = nullptr;
  SDL_Texture* target_ = nullptr;
  int picture_width_ = 0;
};

}  // namespace taverin::host::sdl::testing
