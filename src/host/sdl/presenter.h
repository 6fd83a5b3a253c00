// Draws the screen layer's picture into an SDL renderer: crisp pixels in the 4:3 shape.
#pragma once

#include <SDL_render.h>

#include <cstdint>
#include <vector>

#include "host/sdl/presentation.h"
#include "screen/screen.h"

namespace taverin::host::sdl {

class Presenter {
 public:
  // The renderer must outlive the presenter.
  explicit Presenter(SDL_Renderer* renderer);
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // Draws the display, with the text cursor when `cursor_on`, and shows the frame.
  // The palette step runs only when the picture changed, the integer step only when the
  // picture or the output size changed. In the text mode the finished frames of both
  // phases of the cursor are kept, so a blink only shows a frame drawn before.
  void Present(const screen::Display& display, bool cursor_on);

  // Forgets the textures, as after the renderer lost them.
  void Reset();

 private:
  // A finished frame of the text mode: the picture in the 4:3 rectangle's own size.
  struct Finished {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    bool current = false;
    std::uint64_t generation = 0;
  };

  bool Prepare(int picture_width, const Presentation& presentation);
  void UpdatePicture(const screen::Display& display, bool cursor_on);
  // The integer step: the picture into the target, unless the target holds it already.
  void Enlarge();
  void DropFinished();
  void Show(SDL_Texture* texture, const PixelRect& rect);

  SDL_Renderer* renderer_;
  SDL_Texture* picture_ = nullptr;  // streaming, the picture's own size
  SDL_Texture* target_ = nullptr;   // k times the picture's size
  int picture_width_ = 0;
  int target_width_ = 0;
  int target_height_ = 0;
  bool picture_current_ = false;
  bool target_current_ = false;
  std::uint64_t generation_ = 0;
  bool cursor_on_ = false;
  std::vector<std::uint32_t> pixels_;
  Finished finished_[2];  // without and with the cursor
};

}  // namespace taverin::host::sdl
