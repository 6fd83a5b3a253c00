// Pointer presses on the picture as the keys a player would type: a square of the board
// walks the cursor box there and places a disc, the "P"ass and "Q"uit legends press
// their keys (Quit once confirmed), a choice of a start prompt types its digit, the Y
// and N of the replay prompt answer it.
#pragma once

#include <optional>

#include "game/picture.h"
#include "screen/screen.h"

namespace taverin::game {

// The pointer keys the game gives the layer (Screen::SetPointerKeys). It knows only the
// picture, read back as the game reads the board: the cursor box is found by its black
// edges, the texts by their glyphs. A square is reached one arrow at a time, each from
// where the box stands after the last; Enter only once the box stands on the square.
// While the computer shows its field the walk waits, since every key but Esc is
// dropped then.
//
// A finger covers more than a mouse's point: where a square is smaller than a finger
// hits surely (kFingerTarget), a tap only walks the box to the square, and a second tap
// on the square under the box places, so that a tap beside the square meant walks the
// box and plays nothing. With a mouse, or on squares as big as a finger, one press
// walks and places.
//
// It remembers the square of its last Enter, so that the second press of a double
// click or tap adds nothing: a press on that square while the box still stands there
// gives no key when the square holds a disc (another Enter could only say
// "OCCUPIED!"), nor while it is empty with the same side to move and the same number of
// discs on the board (the Enter was refused, and would be again).
//
// Quit ends the game, which no press can take back, and its legend stands one row from
// Pass: a press on it asks to be confirmed (PointerKey::Kind::kAsk), and only a confirmed
// one presses Q.
class PointerKeys {
 public:
  // The least size of a square, in CSS pixels, that a finger hits surely.
  static constexpr float kFingerTarget = 44;

  using Square = game::Square;

  screen::PointerKey operator()(const screen::Display& display,
                                const screen::PointerPress& press, int given);

 private:
  // The square of the last Enter and what the board showed when it was given.
  struct Entered {
    int column;
    int row;
    int side;   // the turn indicator's colour
    int discs;  // discs on the board
  };
  std::optional<Entered> entered_;
  // Whether the press being turned into keys places a disc once the box stands on its
  // square, decided at its first key; and the square a tap that only walks is walking
  // to, so that a second tap on it during the walk places.
  bool places_ = true;
  std::optional<Square> walking_to_;
};

}  // namespace taverin::game
