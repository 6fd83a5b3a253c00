// ComputerTurn: no strategy, only chance. Every attempt reseeds the random source
// from the clock, draws a row and a column, and lets TryMove judge the square.
#include "game/computer.h"

#include <cmath>
#include <string>

#include "game/key_texts.h"
#include "game/moves.h"
#include "game/panel.h"

namespace taverin::game {

namespace {

// A row or column from 1 to `count` (10), as floor(count * f) + 1 for the next
// fraction f. The product of a single-precision fraction and 10 is exact in double
// precision, so the largest fraction below 1 still gives 10, never 11.
int RandomIndex(screen::Screen& screen, int count) {
  const double fraction = static_cast<double>(screen.RandomFraction());
  return static_cast<int>(std::floor(static_cast<double>(count) * fraction)) + 1;
}

// The attempts of one turn: at most 250 random squares, each judged by TryMove,
// with one look at the keyboard before each. Ends at the first accepted square, at
// Esc, or after the last refusal (kPassed, before the pass is shown).
TurnOutcome TryRandomSquares(Game& game) {
  screen::Screen& screen = game.screen;
  for (int Attempts = 0; Attempts < kComputerAttempts;) {
    game.LastKey = screen.PollKey();
    // Only Esc ends the turn; every other key of this attempt is dropped.
    if (game.LastKey == kEscKey) return TurnOutcome::kEscPressed;

    screen.Reseed(static_cast<double>(screen.ClockSeconds()));
    // The row is always drawn before the column.
    const int RandomRow = RandomIndex(screen, kRows);
    const int RandomColumn = RandomIndex(screen, kColumns);
    game.CursorY1 = TopEdge(RandomRow);
    game.CursorX1 = LeftEdge(RandomColumn);

    const MoveOutcome move = TryMove(game);
    Attempts += 1;
    switch (move) {
      case MoveOutcome::kMade:
        return TurnOutcome::kMoved;
      case MoveOutcome::kBoardFull:
        return TurnOutcome::kBoardFull;
      case MoveOutcome::kOccupied:
      case MoveOutcome::kIllegal:
        break;  // refused in silence: the next square
    }
  }
  return TurnOutcome::kPassed;
}

}  // namespace

TurnOutcome ComputerTurn(Game& game) {
  screen::Screen& screen = game.screen;
  PrintAt(screen, kComputerCell, kYellow, "COMPUTING");

  const int SavedX = game.CursorX1;
  const int SavedY = game.CursorY1;
  const TurnOutcome outcome = TryRandomSquares(game);
  switch (outcome) {
    case TurnOutcome::kEscPressed:
    case TurnOutcome::kBoardFull:
      // The final count follows at once: nothing is erased or set back (after Esc,
      // "COMPUTING" stays on the screen through the count).
      return outcome;
    case TurnOutcome::kPassed:
      PrintAt(screen, kComputerCell, kCyan, "  PASS!  ");
      screen.Pause(1);
      SwapTurn(game);
      break;
    case TurnOutcome::kMoved:
      break;  // TryMove has passed the turn to Blue
  }
  Erase(screen, kComputerCell);
  game.CursorX1 = SavedX;
  game.CursorY1 = SavedY;
  return outcome;
}

}  // namespace taverin::game
