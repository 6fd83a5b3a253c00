// The screenshot's picture: the shot's picture enlarged to 1600 by 1200 by nearest
// sampling.
#include "host/common/screenshot_picture.h"

#include <cstddef>

#include "host/common/shown_picture.h"

namespace taverin::host {

// Renders the display with the cursor off, then fills the output in one pass, finding each source
// row and column by integer division, so indices are copied and never blended.
std::vector<std::uint8_t> ScreenshotPicture(const Display& display) {
  const ShownPicture shot = PictureOf(display, /*cursor_on=*/false);
  const std::uint8_t* picture = shot.indices.data();
  const int width = shot.width;
  std::vector<std::uint8_t> output(static_cast<std::size_t>(kScreenshotWidth) * kScreenshotHeight);
  std::uint8_t* out = output.data();
  for (int y = 0; y < kScreenshotHeight; ++y) {
    const std::uint8_t* source =
        picture + static_cast<std::size_t>(y * kHeight / kScreenshotHeight) * width;
    // At width 640, output columns 0 to 4 read source columns 0, 0, 0, 1, 1.
    for (int x = 0; x < kScreenshotWidth; ++x) *out++ = source[x * width / kScreenshotWidth];
  }
  return output;
}

}  // namespace taverin::host
