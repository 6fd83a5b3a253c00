// The text a screen shows, read back as a user reads it: graphics-mode cells matched
// against the 8 by 8 glyphs, text-mode rows from the text grid, and the rows of a .txt
// shot.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "screen/screen.h"

namespace taverin::testing {

// The colour index of pixel (x, y) of a graphics mode. Inline: the fuzz target's board
// check reads every pixel of the picture at every look at the keyboard.
inline int PixelAt(const screen::Display& display, int x, int y) {
  return display.Pixels()[static_cast<std::size_t>(y) * screen::kWidth + x];
}

// What a graphics-mode cell shows: a printable character (32 to 126) in the colour of
// its lit pixels, 0 for a blank cell.
struct Cell {
  char character = ' ';
  int colour = 0;
};

// The cell at `row`, `column` (from 1), or nothing when its lit pixels are of more than
// one colour or show no printable character's glyph.
std::optional<Cell> ReadCell(const screen::Display& display, int row, int column);

// True when the graphics-mode cell at `row`, `column` (from 1) shows the glyph of `code`
// in `colour` and every other pixel of the cell is 0.
bool CellShows(const screen::Display& display, int row, int column, char code, int colour);

// `count` cells of a text row printed in `colour` on 0; a cell that shows no printable
// character's glyph in that colour reads as '?'.
std::string TextAt(const screen::Display& display, int row, int column, int count, int colour);

// True when every pixel of the `count` cells is 0.
bool CellsBlank(const screen::Display& display, int row, int column, int count);

// A whole graphics-mode text row, each cell read in the colour of its lit pixels, without
// trailing blanks; '?' for a cell that shows no printable character in one colour.
std::string RowText(const screen::Display& display, int row);

// A row of the text mode's grid, without trailing blanks.
std::string CharRow(const screen::Display& display, int row);

// The rows of a text (a .txt shot), each without its line feed; an unended last row is
// left out.
std::vector<std::string> Lines(const std::string& text);

}  // namespace taverin::testing
