// FinalScore: the disc count read from the board, the result and the replay prompt.
#pragma once

#include "game/board.h"

namespace taverin::game {

// Counts the discs at the count probes, shows both counts and the result, and asks
// for another game. Returns kNewGame (Y, after clearing the screen) or
// kExitToSystem (N).
Step FinalScore(Game& game);

}  // namespace taverin::game
