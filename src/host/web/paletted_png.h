// The page's screenshots: the same 8-bit paletted PNG as the window's, written without
// a compression library.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "host/display.h"

namespace taverin::host::web {

// An 8-bit paletted PNG with no ancillary chunks: the header and palette the window's
// screenshots carry (levels on the 0-63 scale become round(L * 255 / 63)), the pixel
// rows in stored (uncompressed) deflate blocks. Empty when `indices` does not hold
// `width` by `height` pixels or the palette has more than 256 entries.
std::vector<std::uint8_t> EncodeStoredPng(int width, int height,
                                          std::span<const std::uint8_t> indices,
                                          std::span<const Rgb> palette);

// The display as the window saves it: the graphics picture with its mode's palette, or
// the text-mode picture with the 16 colours of the EGA mode.
std::vector<std::uint8_t> EncodeScreenshot(const Display& display);

}  // namespace taverin::host::web
