// Displays that a test writes directly, for the code that only reads one (shots, the
// shown picture, screenshots): the layer's font and palettes, content set cell by cell.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/display.h"
#include "screen/screen.h"

namespace taverin::testing {

// A blank display in `mode` as the layer's SetScreenMode leaves it: the text mode with
// `columns` columns, or a graphics mode with its palette and 40 columns of text.
inline host::Display DisplayInMode(int mode, int columns = 80) {
  host::Display display(screen::RomFont(), screen::EgaPalette());
  if (mode == 13) {
    display.SetMode(mode, 40, screen::VgaPalette());
  } else {
    display.SetMode(mode, mode == 0 ? columns : 40, screen::EgaPalette());
  }
  return display;
}

// Writes the characters of `text` into the cells from `row`, `column` on, even beyond
// the columns in use.
inline void PutText(host::Display& display, int row, int column, std::string_view text) {
  for (const char c : text) {
    display.TextCells()[static_cast<std::size_t>((row - 1) * host::kMaxTextColumns +
                                                 (column - 1))] = static_cast<std::uint8_t>(c);
    ++column;
  }
}

inline void PutCode(host::Display& display, int row, int column, std::uint8_t code) {
  display.TextCells()[static_cast<std::size_t>((row - 1) * host::kMaxTextColumns + (column - 1))] =
      code;
}

inline void SetPixel(host::Display& display, int x, int y, std::uint8_t colour) {
  display.Pixels()[static_cast<std::size_t>(y * host::kWidth + x)] = colour;
}

}  // namespace taverin::testing
