// The window's icon: the picture of the program's desktop icons.
#pragma once

#include <cstdint>
#include <span>

namespace taverin::host::sdl {

struct WindowIconPixels {
  int size = 0;                          // width and height
  std::span<const std::uint8_t> rgba;    // size * size pixels, 4 bytes each
};

WindowIconPixels WindowIcon();

}  // namespace taverin::host::sdl
