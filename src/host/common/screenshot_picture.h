// The picture of a screenshot: the screen as the player saw it, 4:3 with crisp pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "host/display.h"

namespace taverin::host {

// 1600 by 1200 is the PC screen's 4:3 with every pixel of the 320 by 200 picture 5 wide
// and 6 tall, as a viewer shows it unscaled.
inline constexpr int kScreenshotWidth = 1600;
inline constexpr int kScreenshotHeight = 1200;

// The colour indices of a screenshot of `display`, row by row, in the colours of
// display.Palette(): the picture a .png shot holds (the graphics picture, or the
// text-mode picture without the cursor), enlarged by nearest sampling. Output pixel
// (X, Y) shows picture pixel (X * W / 1600, Y * 200 / 1200), W being the picture's
// width: 320, or 640 for the 80-column text screen, whose pixels come out 2 or 3 wide.
std::vector<std::uint8_t> ScreenshotPicture(const Display& display);

}  // namespace taverin::host
