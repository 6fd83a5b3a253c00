// The presentation pipeline: palette, integer enlargement with nearest sampling, and a
// linear step into the 4:3 rectangle.
#include "host/sdl/presenter.h"

#include <algorithm>
#include <array>

#include "host/common/shown_picture.h"

namespace taverin::host::sdl {

Presenter::Presenter(SDL_Renderer* renderer) : renderer_(renderer) {}

Presenter::~Presenter() { Reset(); }

void Presenter::DropFinished() {
  for (Finished& finished : finished_) {
    if (finished.texture != nullptr) SDL_DestroyTexture(finished.texture);
    finished = Finished{};
  }
}

void Presenter::Reset() {
  DropFinished();
  if (picture_ != nullptr) SDL_DestroyTexture(picture_);
  if (target_ != nullptr) SDL_DestroyTexture(target_);
  picture_ = nullptr;
  target_ = nullptr;
  picture_width_ = 0;
  target_width_ = 0;
  target_height_ = 0;
  picture_current_ = false;
  target_current_ = false;
}

bool Presenter::Prepare(int picture_width, const Presentation& presentation) {
  if (picture_ == nullptr || picture_width != picture_width_) {
    if (picture_ != nullptr) SDL_DestroyTexture(picture_);
    picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 picture_width, screen::kHeight);
    if (picture_ == nullptr) return false;
    SDL_SetTextureBlendMode(picture_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
    picture_width_ = picture_width;
    picture_current_ = false;
  }
  if (target_ == nullptr || presentation.target_width != target_width_ ||
      presentation.target_height != target_height_) {
    if (target_ != nullptr) SDL_DestroyTexture(target_);
    target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                presentation.target_width, presentation.target_height);
    if (target_ == nullptr) return false;
    SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
    // Linear sampling does the better job of the last, shrinking step.
    SDL_SetTextureScaleMode(target_, SDL_ScaleModeLinear);
    target_width_ = presentation.target_width;
    target_height_ = presentation.target_height;
    target_current_ = false;
  }
  return true;
}

void Presenter::UpdatePicture(const screen::Display& display, bool cursor_on) {
  if (picture_current_ && display.Generation() == generation_ && cursor_on == cursor_on_) return;
  const ShownPicture shown = PictureOf(display, cursor_on);
  const std::array<std::uint32_t, 256> colours = RgbWordsOf(display.Palette());
  pixels_.resize(shown.indices.size());
  for (std::size_t i = 0; i < shown.indices.size(); ++i) pixels_[i] = colours[shown.indices[i]];
  SDL_UpdateTexture(picture_, nullptr, pixels_.data(),
                    shown.width * static_cast<int>(sizeof(std::uint32_t)));
  generation_ = display.Generation();
  cursor_on_ = cursor_on;
  picture_current_ = true;
  target_current_ = false;
}

void Presenter::Enlarge() {
  if (target_current_) return;
  SDL_SetRenderTarget(renderer_, target_);
  SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);
  target_current_ = true;
}

void Presenter::Show(SDL_Texture* texture, const PixelRect& rect) {
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const SDL_Rect destination{rect.x, rect.y, rect.width, rect.height};
  SDL_RenderCopy(renderer_, texture, nullptr, &destination);
  SDL_RenderPresent(renderer_);
}

void Presenter::Present(const screen::Display& display, bool cursor_on) {
  int output_width = 0;
  int output_height = 0;
  if (SDL_GetRendererOutputSize(renderer_, &output_width, &output_height) != 0) return;
  const int picture_width = display.IsGraphics() ? screen::kWidth : display.TextColumns() * 8;
  const auto presentation = PresentationFor(output_width, output_height, picture_width);
  if (!presentation) return;
  if (!Prepare(picture_width, *presentation)) {
    Reset();
    return;
  }
  const PixelRect& rect = presentation->picture;

  if (display.IsGraphics()) {
    // The graphics picture changes with every move: it goes straight to the output.
    DropFinished();
    UpdatePicture(display, false);
    Enlarge();
    Show(target_, rect);
    return;
  }

  // The text screen stands still while its cursor blinks: each phase is finished once
  // and then only shown again.
  Finished& finished = finished_[cursor_on ? 1 : 0];
  if (finished.texture == nullptr || finished.width != rect.width ||
      finished.height != rect.height) {
    if (finished.texture != nullptr) SDL_DestroyTexture(finished.texture);
    finished = Finished{};
    finished.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888,
                                         SDL_TEXTUREACCESS_TARGET, rect.width, rect.height);
    if (finished.texture == nullptr) {
      Reset();
      return;
    }
    SDL_SetTextureBlendMode(finished.texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(finished.texture, SDL_ScaleModeNearest);
    finished.width = rect.width;
    finished.height = rect.height;
  }
  if (!finished.current || finished.generation != display.Generation()) {
    UpdatePicture(display, cursor_on);
    Enlarge();
    SDL_SetRenderTarget(renderer_, finished.texture);
    SDL_RenderCopy(renderer_, target_, nullptr, nullptr);
    finished.current = true;
    finished.generation = display.Generation();
  }
  Show(finished.texture, rect);
}

}  // namespace taverin::host::sdl
