// Pointer presses on the picture as the keys a player would type: a square of the board
// walks the cursor box there and places a disc, the "P"ass and "Q"uit legends press
// their keys, a choice of a start prompt types its digit, the Y and N of the replay
// prompt answer it.
#pragma once

#include <optional>

#include "screen/screen.h"

namespace taverin::game {

// The steering the game gives the layer (Screen::SetSteering). It knows only the
// picture, read back as the game reads the board: the cursor box is found by its black
// edges, the texts by their glyphs. A square is reached one arrow at a time, each from
// where the box stands after the last; Enter only once the box stands on the square.
// While the computer shows its field the walk waits, since every key but Esc is
// dropped then.
//
// It remembers the square of its last Enter, so that the second press of a double
// click or tap adds nothing: a press on that square while the box still stands there
// gives no key when the square holds a disc (another Enter could only say
// "OCCUPIED!"), nor while it is empty with the same side to move and the same number of
// discs on the board (the Enter was refused, and would be again).
class PointerSteering {
 public:
  screen::Steer operator()(const screen::Display& display, int x, int y);

 private:
  // The square of the last Enter and what the board showed when it was given.
  struct Entered {
    int column;
    int row;
    int side;   // the turn indicator's colour
    int discs;  // discs on the board
  };
  std::optional<Entered> entered_;
};

}  // namespace taverin::game
