// Where the 320 by 200 picture goes on an output (a window, the page's canvas): the 4:3
// rectangle and the scale steps.
#pragma once

#include <optional>

namespace taverin::host {

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// How one picture reaches the output. The picture is first copied with nearest sampling
// into a target of `scale` times its size, then that target is drawn with linear
// sampling into `picture`: an integer enlargement keeps every pixel the same size, and
// the linear step down softens each pixel edge over at most one output pixel.
struct Presentation {
  PixelRect picture;  // the 4:3 rectangle, centred, in output pixels
  int scale = 1;      // the smallest k with k * picture width >= its width and
                      // k * picture height >= its height
  int target_width = 0;
  int target_height = 0;
  friend bool operator==(const Presentation&, const Presentation&) = default;
};

// The presentation of a picture of `picture_width` by `picture_height` pixels (320 by
// 200, or 640 by 200 for the 80-column text screen) shown in the 4:3 shape of a PC
// display on an output of `output_width` by `output_height` pixels (output pixels, not
// window units: they differ on high-DPI displays). Empty when the output has no area,
// as while the window is minimised.
std::optional<Presentation> PresentationFor(int output_width, int output_height,
                                            int picture_width = 320,
                                            int picture_height = 200);

// Where a window first opens on a screen whose usable area (the screen less its panels
// and docks, in window units) is `usable`: 960 by 720 when that fits with 40 pixels to
// spare above and below and 20 on either side, room for a window manager's frame, else
// the largest 4:3 size that does (never below 320 by 240); centred on the area.
PixelRect OpeningWindow(const PixelRect& usable);

struct PicturePixel {
  int x = 0;
  int y = 0;
  friend bool operator==(const PicturePixel&, const PicturePixel&) = default;
};

// The pixel of a picture of `picture_width` by `picture_height` that output pixel
// (x, y) shows in `presentation`; empty on the black bars and outside the output.
std::optional<PicturePixel> PicturePixelAt(const Presentation& presentation, int picture_width,
                                           int picture_height, int x, int y);

}  // namespace taverin::host
