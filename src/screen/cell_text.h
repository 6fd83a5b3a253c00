// Text read back from the picture's pixels, as a user reads it: what the program's own
// readers of its picture (the pointer's keys, its narration) and the tests see of a text
// cell of a graphics mode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "screen/screen.h"

namespace taverin::screen {

// What a text cell of a graphics mode shows.
struct ShownCell {
  // Its lit pixels (those not of colour 0) as a glyph's rows: one byte per pixel row
  // from the top, the most significant bit leftmost.
  host::GlyphRows lit{};
  // The lit pixels' colour: 0 when none is lit, -1 when they are of more than one.
  int colour = 0;

  // Whether the lit pixels form the glyph of `code`, in any colours.
  bool Shows(std::uint8_t code) const;
  // The printable character (33 to 126) whose glyph the cell shows in one colour (where
  // two share a glyph, the lower code), a blank for a cell all of colour 0, and nothing
  // for any other pixels: a picture, or two colours.
  std::optional<char> Character() const;
};

// The cell at `row` (1 to 25), `column` (1 to 40) of a graphics mode's text grid.
ShownCell ReadCell(const Display& display, int row, int column);

// The characters of a graphics mode's text row, one a cell of the grid (`unreadable`
// where a cell shows none), without trailing blanks.
std::string RowText(const Display& display, int row, char unreadable);

}  // namespace taverin::screen
