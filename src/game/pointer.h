// Pointer presses on the picture as the keys a player would type: a square of the board
// walks the cursor box there and places a disc, the "P"ass legend passes, a choice of a
// start prompt types its digit.
#pragma once

#include "screen/screen.h"

namespace taverin::game {

// The steering function the game gives the layer (Screen::SetSteering). It knows only
// the picture, read back as the game reads the board: the cursor box is found by its
// black edges, the texts by their glyphs. A square is reached one arrow at a time,
// each from where the box stands after the last; Enter only once the box stands on the
// square. While the computer shows its field the walk waits, since every key but Esc
// is dropped then.
screen::Steer SteerPointer(const screen::Display& display, int x, int y);

}  // namespace taverin::game
