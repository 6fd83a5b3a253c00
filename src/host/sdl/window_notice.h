// A brief notice the window shows of itself (where a screenshot went, or why it was not
// saved): laid out on the output beside the game's picture, in the black bars where
// they have room and over the picture's bottom edge where they have none, and drawn in
// the display's 8 by 8 font. It is drawn on the output only, never into the game's
// pixels, so the screen the game reads back knows nothing of it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/common/presentation.h"
#include "host/display.h"

namespace taverin::host::sdl {

struct NoticeLayout {
  PixelRect area;                  // the band of black ground, in output pixels
  int scale = 1;                   // every pixel of a glyph is scale by scale pixels
  PixelRect text;                  // where the first line's first glyph starts, and
                                   // the lines' extent
  std::vector<std::string> lines;  // the text, wrapped
};

// Lays `text` out on an output of `output_width` by `output_height` pixels whose picture
// lies in `picture`: in the bar below the picture when the lines fit it, else in the bar
// left of it, else over the picture's bottom edge across the whole output. The glyphs
// are as large as fits there, up to a forty-fifth of the output's height (16 pixels at
// 720) and at least the font's own size; lines break after a '/' or a space where they
// can.
NoticeLayout LayOutNotice(int output_width, int output_height, const PixelRect& picture,
                          std::string_view text);

// The notice's band as 0x00RRGGBB pixels, row by row (area.width by area.height): white
// glyphs of `font` on black. A character outside 32 to 126 shows blank, as on the screen.
std::vector<std::uint32_t> NoticePixels(const NoticeLayout& layout, const Font& font);

}  // namespace taverin::host::sdl
