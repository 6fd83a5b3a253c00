// The text the screen shows, read as a player reads it, for the page's live region: the
// rows of the text grid, in the graphics modes from the glyphs the picture shows.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "host/display.h"

namespace taverin::host::web {

// The text of `row` (1 to 25): the characters of its cells, blanks run together into
// one space and none at either end. In the text mode a cell's character (a code outside
// 32 to 126 shows blank); in a graphics mode the printable character whose glyph the
// cell shows in one colour on colour 0. A cell of any other pixels (the board, a disc)
// is no text: it reads as a blank.
std::string RowText(const Display& display, int row);

// The rows of text last read out, and what of them changed.
class SpokenText {
 public:
  // Reads rows `first` to `last` (1 to 25) again, the rest being as they were, and
  // returns what the page says of them: the texts of the rows that changed and are not
  // blank, one a line, in order from the top; empty when the changed rows all went
  // blank. Nothing when no row changed.
  std::optional<std::string> Update(const Display& display, int first, int last);

 private:
  std::array<std::string, kTextRows> rows_;
};

}  // namespace taverin::host::web
