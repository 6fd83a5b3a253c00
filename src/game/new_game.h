// NewGame: a fresh board, the starting discs and the player-count question.
#pragma once

#include "game/board.h"

namespace taverin::game {

// Draws the board of a new game on a cleared screen, asks for the number of players,
// resets the game state and hands over to the play loop.
Step NewGame(Game& game);

}  // namespace taverin::game
