// ComputerTurn: Red's random move, or its pass, in a one-player game.
#pragma once

#include "game/board.h"

namespace taverin::game {

// The most squares Red tries in one turn before it passes.
inline constexpr int kComputerAttempts = 250;

// How Red's turn ended.
enum class TurnOutcome {
  kMoved,       // a square was accepted; Blue is to move
  kPassed,      // 250 squares were refused; Red passed and Blue is to move
  kEscPressed,  // Esc was read during the turn: the final count follows
  kBoardFull,   // Red's disc was the 100th: the final count follows
};

// Whether the turn ended the game, so that the caller hands over to FinalScore.
constexpr bool EndsTheGame(TurnOutcome outcome) {
  return outcome == TurnOutcome::kEscPressed || outcome == TurnOutcome::kBoardFull;
}

// Tries random squares for Red until TryMove accepts one or 250 have been refused,
// then passes. On a move or a pass the message field is cleared and CursorX1 and
// CursorY1 are set back to the cursor box's square; when the turn ends the game,
// nothing is set back.
TurnOutcome ComputerTurn(Game& game);

}  // namespace taverin::game
