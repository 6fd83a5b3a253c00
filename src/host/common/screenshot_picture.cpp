// The screenshot's picture: the shot's picture enlarged to 1600 by 1200 by nearest
// sampling.
#include "host/common/screenshot_picture.h"

#include <algorithm>
#include <cstddef>

namespace taverin::host {

std::vector<std::uint8_t> ScreenshotPicture(const Display& display) {
  std::vector<std::uint8_t> text_picture;
  const std::uint8_t* picture = display.Pixels().data();
  int width = kWidth;
  if (!display.IsGraphics()) {
    text_picture = display.TextPicture();
    picture = text_picture.data();
    width = display.TextColumns() * 8;
  }
  std::vector<std::uint8_t> output(static_cast<std::size_t>(kScreenshotWidth) * kScreenshotHeight);
  const auto row = [&](int y) { return output.data() + static_cast<std::size_t>(y) * kScreenshotWidth; };
  for (int y = 0; y < kScreenshotHeight; ++y) {
    const int source_y = y * kHeight / kScreenshotHeight;
    // The rows showing one picture row are alike: the first is made, the rest copied.
    if (y > 0 && (y - 1) * kHeight / kScreenshotHeight == source_y) {
      std::copy_n(row(y - 1), kScreenshotWidth, row(y));
      continue;
    }
    const std::uint8_t* source = picture + static_cast<std::size_t>(source_y) * width;
    std::uint8_t* out = row(y);
    for (int x = 0; x < kScreenshotWidth; ++x) out[x] = source[x * width / kScreenshotWidth];
  }
  return output;
}

}  // namespace taverin::host
