// What the window's painter paints for a screen on a window of the tests' size, as the
// X server's pixels are read back (8-bit red, green and blue, row by row): the picture a
// window test expects to see.
#pragma once

#include <cstdint>
#include <vector>

#include "host/common/picture_changes.h"
#include "host/display.h"
#include "host/sdl/window_painter.h"

namespace taverin::testing {

using Rgb = std::vector<unsigned char>;

// The painter's picture of `display` on an output of `width` by `height`, with the text
// cursor on or off.
inline Rgb Painted(const host::Display& display, bool cursor_on, int width, int height) {
  std::vector<std::uint32_t> words(static_cast<std::size_t>(width) * height);
  host::PictureChanges changes;
  host::sdl::WindowPainter painter;
  painter.Paint(changes.Next(display, cursor_on),
                host::sdl::OutputPixels{words.data(), width, width, height}, true);
  Rgb rgb;
  rgb.reserve(words.size() * 3);
  for (const std::uint32_t word : words) {
    rgb.push_back(static_cast<unsigned char>(word >> 16));
    rgb.push_back(static_cast<unsigned char>(word >> 8));
    rgb.push_back(static_cast<unsigned char>(word));
  }
  return rgb;
}

}  // namespace taverin::testing
