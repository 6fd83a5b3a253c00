// The presenter: the frame painter on the window's surface, and the push of the
// rectangle it changed.
#include "host/sdl/presenter.h"

namespace taverin::host::sdl {

Presenter::Presenter(SDL_Window* window) : window_(window), x11_push_(window) {}

Presenter::~Presenter() {
  // Only the staging surface is the presenter's to free; the window's surface belongs to SDL.
  if (staging_ != nullptr) SDL_FreeSurface(staging_);
}

SDL_Surface* Presenter::Canvas(SDL_Surface* window_surface) {
  if (window_surface->format->format == SDL_PIXELFORMAT_RGB888) return window_surface;
  if (staging_ == nullptr || staging_->w != window_surface->w ||
      staging_->h != window_surface->h) {
    if (staging_ != nullptr) SDL_FreeSurface(staging_);
    // On failure this leaves null: Present gives up on the frame, and the next call tries again.
    staging_ = SDL_CreateRGBSurfaceWithFormat(0, window_surface->w, window_surface->h, 32,
                                              SDL_PIXELFORMAT_RGB888);
    // A new staging surface holds no earlier frame, so painting only the changes would leave the
    // rest blank.
    everything_ = true;
  }
  return staging_;
}

void Presenter::Present(const Display& display, bool cursor_on) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  // A new surface (the window was resized or remade) holds nothing of the picture yet.
  if (surface != surface_) everything_ = true;
  surface_ = surface;
  SDL_Surface* canvas = Canvas(surface);
  if (canvas == nullptr) return;
  if (SDL_MUSTLOCK(canvas) && SDL_LockSurface(canvas) != 0) return;
  // SDL's pitch counts bytes, the painter's counts 32-bit words: 3840 bytes make 960 words.
  const OutputPixels out{static_cast<std::uint32_t*>(canvas->pixels), canvas->pitch / 4,
                         canvas->w, canvas->h};
  const auto changed =
      painter_.Paint(display, cursor_on, out, everything_ ? Redraw::kEverything : Redraw::kChanges);
  // Unlocked before the blit, since SDL must not blit a locked surface.
  if (SDL_MUSTLOCK(canvas)) SDL_UnlockSurface(canvas);
  if (!changed) return;
  // Cleared only once a paint has reported a rectangle, so a frame given up earlier still leaves
  // the full repaint due.
  everything_ = false;
  SDL_Rect rect{changed->x, changed->y, changed->width, changed->height};
  if (canvas != surface) SDL_BlitSurface(canvas, &rect, surface, &rect);
  if (!x11_push_.Push(surface, rect)) SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
}

}  // namespace taverin::host::sdl
