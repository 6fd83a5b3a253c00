// The presentation maths of the window and the page, free of SDL and the browser.
#include "host/common/presentation.h"

#include <algorithm>
#include <cstdint>

namespace taverin::host {

// Fits a centred 4:3 rectangle into the output, then picks the whole-number enlargement that
// covers it in both directions. PicturePixelAt goes the other way, from an output pixel through
// that rectangle back to a picture pixel. The result does not hold the picture's size, so a caller
// passes the same size to both.
std::optional<Presentation> PresentationFor(int output_width, int output_height,
                                            int picture_width, int picture_height) {
  if (output_width <= 0 || output_height <= 0 || picture_width <= 0 ||
      picture_height <= 0) {
    return std::nullopt;
  }
  const std::int64_t ow = output_width;
  const std::int64_t oh = output_height;
  Presentation result;
  PixelRect& rect = result.picture;
  if (ow * 3 > oh * 4) {
    // Wider than 4:3: full height, bars left and right; the width rounded to nearest.
    rect.height = output_height;
    // A half is added to oh * 4 / 3 before truncation: a height of 200 gives 1603 / 6 = 267.
    rect.width = static_cast<int>((oh * 8 + 3) / 6);
  } else {
    rect.width = output_width;
    rect.height = static_cast<int>((ow * 6 + 4) / 8);
  }
  rect.width = std::clamp(rect.width, 1, output_width);
  rect.height = std::clamp(rect.height, 1, output_height);
  rect.x = (output_width - rect.width) / 2;
  rect.y = (output_height - rect.height) / 2;

  // Both divisions round up: a 1440 by 1080 rectangle needs 5 across and 6 down for 320 by 200, so
  // the scale is 6.
  const int across = (rect.width + picture_width - 1) / picture_width;
  const int down = (rect.height + picture_height - 1) / picture_height;
  result.scale = std::max({1, across, down});
  result.target_width = result.scale * picture_width;
  result.target_height = result.scale * picture_height;
  return result;
}

PixelRect OpeningWindow(const PixelRect& usable) {
  constexpr int kDefaultHeight = 720;  // of 960 by 720
  constexpr int kSmallestHeight = 240;
  // Room for a window manager's frame: a title bar of up to 40 pixels above the window
  // or below it (whether the frame keeps the window's place or takes it), and borders.
  constexpr int kMarginHeight = 80;
  constexpr int kMarginWidth = 40;
  // Heights in steps of 3, so that the width is 4:3 of it exactly.
  const int tallest =
      std::min(usable.height - kMarginHeight, (usable.width - kMarginWidth) * 3 / 4) / 3 * 3;
  const int height = std::clamp(tallest, kSmallestHeight, kDefaultHeight);
  PixelRect window{0, 0, height * 4 / 3, height};
  window.x = usable.x + (usable.width - window.width) / 2;
  window.y = usable.y + (usable.height - window.height) / 2;
  return window;
}

std::optional<PicturePixel> PicturePixelAt(const Presentation& presentation, int picture_width,
                                           int picture_height, int x, int y) {
  const PixelRect& rect = presentation.picture;
  if (x < rect.x || y < rect.y || x >= rect.x + rect.width || y >= rect.y + rect.height) {
    return std::nullopt;
  }
  // The offset is below the rectangle's size, so truncation stays inside the picture: offset 1439
  // of 1440 gives column 319 of 320.
  return PicturePixel{
      static_cast<int>(std::int64_t{x - rect.x} * picture_width / rect.width),
      static_cast<int>(std::int64_t{y - rect.y} * picture_height / rect.height)};
}

}  // namespace taverin::host
