// ComputerTurn: no strategy, only chance. Every attempt reseeds the random source
// from the clock, draws a row and a column, and lets TryMove judge the square.
#include "game/computer.h"

#include <cmath>
#include <string>

#include "game/key_texts.h"
#include "game/moves.h"

namespace taverin::game {

namespace {

// floor(10 * f) + 1. The product of a single-precision fraction and 10 is exact in
// double precision, so the largest fraction below 1 still gives 10, never 11.
int RandomSquareIndex(screen::Screen& screen) {
  const double fraction = static_cast<double>(screen.RandomFraction());
  return static_cast<int>(std::floor(10.0 * fraction)) + 1;
}

}  // namespace

Handover ComputerTurn(Game& game) {
  screen::Screen& screen = game.screen;
  screen.MoveTextCursor(9, 31);
  screen.SetTextColor(kYellow);
  screen.PrintLine("COMPUTING");

  const int SavedX = game.CursorX1;
  const int SavedY = game.CursorY1;
  int Attempts = 0;
  for (;;) {
    game.LastKey = screen.PollKey();
    // Only Esc ends the turn; every other key of this attempt is dropped.
    if (game.LastKey == kEscKey) return Handover::kFinalScore;

    screen.Reseed(static_cast<double>(screen.ClockSeconds()));
    const int RandomRow = RandomSquareIndex(screen);
    const int RandomColumn = RandomSquareIndex(screen);
    game.CursorY1 = TopEdge(RandomRow);
    game.CursorX1 = LeftEdge(RandomColumn);

    if (TryMove(game) == Handover::kFinalScore) return Handover::kFinalScore;
    Attempts += 1;

    if (game.MoveMade == 1) break;
    if (Attempts == kComputerAttempts) {
      screen.MoveTextCursor(9, 31);
      screen.SetTextColor(kCyan);
      screen.PrintLine("  PASS!  ");
      screen.Pause(1);
      SwapTurn(game);
      break;
    }
  }
  EraseText(screen, 9, 31, 9);
  game.CursorX1 = SavedX;
  game.CursorY1 = SavedY;
  return Handover::kNone;
}

}  // namespace taverin::game
