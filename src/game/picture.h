// The picture read back as the player sees it, for what the game does beside its rules:
// the pointer's keys and the narration. The rules read their probe points
// themselves; these readers only look, and nothing of the rules reads what they find.
#pragma once

#include <optional>
#include <string>

#include "game/board.h"
#include "game/panel.h"
#include "screen/screen.h"

namespace taverin::game {

// A square of the board: column and row, 1 to 10, as a player counts them.
struct Square {
  int column;
  int row;
  bool operator==(const Square&) const = default;
};

// The colour index of the picture's pixel (x, y), which lies on the screen.
int PixelAt(const screen::Display& display, int x, int y);

// Whether the text cell (row, column) of the graphics picture shows `character`, in
// any colour on black.
bool CellShows(const screen::Display& display, int row, int column, char character);

// The colour the move rules read at the square's target probe: kEmpty, kBlue, kRed, or
// another colour where no board is drawn.
int SquareColour(const screen::Display& display, Square square);

// The square the cursor box stands on: the one whose four edges are black at their
// middles (a neighbour of the box shares only one edge with it).
std::optional<Square> CursorSquare(const screen::Display& display);

// The turn indicator's colour: kBlue or kRed while a game is shown.
int SideToMove(const screen::Display& display);

// Whether a game is being played: the key legend stands ("P"ass), which the final score
// takes away.
bool Playing(const screen::Display& display);

// Whether the computer's field shows "COMPUTING" or "  PASS!  ".
bool ComputerWorking(const screen::Display& display);
bool ComputerPassing(const screen::Display& display);

// The text of `row` (1 to 25) as a player reads it: the characters of its cells, blanks
// run together into one space and none at either end. In the text mode a cell's
// character (a code outside 32 to 126 shows blank); in a graphics mode the printable
// character whose glyph the cell shows in one colour on black. A cell of any other
// pixels (the board, a disc) is no text: it reads as a blank.
std::string RowText(const screen::Display& display, int row);

}  // namespace taverin::game
