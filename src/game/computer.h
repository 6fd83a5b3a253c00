// ComputerTurn: Red's random move, or its pass, in a one-player game.
#pragma once

#include "game/board.h"

namespace taverin::game {

// The most squares Red tries in one turn before it passes.
inline constexpr int kComputerAttempts = 250;

// Tries random squares for Red until TryMove accepts one or 250 have been refused,
// then passes. Returns kFinalScore when Esc was read or Red's disc was the 100th.
Handover ComputerTurn(Game& game);

}  // namespace taverin::game
