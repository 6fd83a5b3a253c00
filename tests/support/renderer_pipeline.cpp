// The renderer pipeline: palette, nearest enlargement into a target texture, linear step.
#include "support/renderer_pipeline.h"

#include <vector>

#include "host/common/shown_picture.h"
#include "host/common/presentation.h"

namespace taverin::host::sdl::testing {

// Draws a display's picture into a memory surface through SDL's software renderer, in two steps.
// Frame turns palette indices into colour words, uploads them to one texture, enlarges that into a
// second, and scales the second into its place on the cleared surface. The constructor may leave
// the renderer null, so Ready must be true before Frame is called. The surface and renderer last
// as long as the object, while the textures are replaced when the picture's width changes.
RendererPipeline::RendererPipeline(int width, int height) {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
  if (surface_ != nullptr) renderer_ = SDL_CreateSoftwareRenderer(surface_);
}

RendererPipeline::~RendererPipeline() {
  // The textures belong to the renderer and the renderer draws into the surface, so they are
  // released in that order.
  if (picture_ != nullptr) SDL_DestroyTexture(picture_);
  if (target_ != nullptr) SDL_DestroyTexture(target_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (surface_ != nullptr) SDL_FreeSurface(surface_);
}

// The result refers to the pipeline's own surface: the next call draws over it, and it ends with
// the pipeline. A test that compares two frames must copy the first.
const SDL_Surface& RendererPipeline::Frame(const screen::Display& display, bool cursor_on) {
  const ShownPicture shown = PictureOf(display, cursor_on);
  const auto colours = RgbWordsOf(display.Palette());
  std::vector<std::uint32_t> words(shown.indices.size());
  for (std::size_t i = 0; i < words.size(); ++i) words[i] = colours[shown.indices[i]];
  const auto presentation = PresentationFor(surface_->w, surface_->h, shown.width, shown.height);

  // The width alone tells whether the textures still fit; the first call finds no texture and
  // always makes them.
  if (picture_ == nullptr || shown.width != picture_width_) {
    if (picture_ != nullptr) SDL_DestroyTexture(picture_);
    if (target_ != nullptr) SDL_DestroyTexture(target_);
    picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 shown.width, shown.height);
    SDL_SetTextureBlendMode(picture_, SDL_BLENDMODE_NONE);
    // Nearest sampling applies when this texture is drawn into the target, linear sampling when
    // the target is drawn to the output. The mode belongs to the texture read from, not to the one
    // drawn into.
    SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
    target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                presentation->target_width, presentation->target_height);
    SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(target_, SDL_ScaleModeLinear);
    picture_width_ = shown.width;
  }
  // The pitch is in bytes, 4 for each word: a picture 320 wide has rows of 1280.
  SDL_UpdateTexture(picture_, nullptr, words.data(), shown.width * 4);
  SDL_SetRenderTarget(renderer_, target_);
  SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);

  // A null target means the surface again. Without this switch the clear below would wipe the
  // enlarged picture.
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const PixelRect& rect = presentation->picture;
  const SDL_Rect destination{rect.x, rect.y, rect.width, rect.height};
  SDL_RenderCopy(renderer_, target_, nullptr, &destination);
  // SDL may hold drawing commands back; presenting carries them out, so the surface is complete
  // when it is returned.
  SDL_RenderPresent(renderer_);
  return *surface_;
}

}  // namespace taverin::host::sdl::testing
