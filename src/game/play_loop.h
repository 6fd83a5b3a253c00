// The play loop and the four cursor routines.
#pragma once

#include "game/board.h"

namespace taverin::game {

// Runs cycles of computer turn, one key look and its action until the game hands
// over for good: to FinalScore (the 100th disc, Esc during the computer's turn) or to
// ExitToSystem (Q or Esc). Returns that next step.
Step PlayLoop(Game& game);

// Each moves the cursor box one square, or does nothing at the board's edge.
void CursorLeft(Game& game);
void CursorRight(Game& game);
void CursorUp(Game& game);
void CursorDown(Game& game);

}  // namespace taverin::game
