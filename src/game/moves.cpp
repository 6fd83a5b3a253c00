// TryMove: the target test, the eight scans with their flips, the new disc, and the
// messages that answer a refused move of a person.
#include "game/moves.h"

#include "game/panel.h"

namespace taverin::game {

namespace {

// Scans from the target in one direction. Opponent discs are passed over until an
// empty square, an own disc or the board's edge; an own disc after at least one
// opponent disc brackets the line, which is flipped at once.
void Scan(Game& game, const ScanDirection& direction) {
  screen::Screen& screen = game.screen;
  const int step_x = direction.columns * kSquareWidth;
  const int step_y = direction.rows * kSquareHeight;
  int passed = 0;
  int left = game.CursorX1 + step_x;
  int top = game.CursorY1 + step_y;
  for (;;) {
    if (left < kBoardLeft || left > kLastLeft || top < kBoardTop || top > kLastTop) return;
    const int colour = screen.ReadPixel(left + kProbeDx, top + direction.probe_dy);
    if (colour == kEmpty) return;
    if (colour == game.CurrentColor) break;
    // Any colour other than empty and own counts as an opponent disc.
    ++passed;
    left += step_x;
    top += step_y;
  }
  if (passed == 0) return;
  game.MoveMade = 1;
  // Walk back from the own disc over the passed squares. Each fill stops at the grey
  // ring around its disc, so it repaints that disc alone.
  for (int i = 0; i < passed; ++i) {
    left -= step_x;
    top -= step_y;
    screen.FloodFill(left + kProbeDx, top + direction.probe_dy, game.CurrentColor, kEmpty);
  }
}

void ShowOccupied(screen::Screen& screen) {
  PrintAt(screen, kOccupiedCell, kGreen, "OCCUPIED!");
  screen.Pause(1);
  Erase(screen, kOccupiedCell);
}

void ShowIllegal(screen::Screen& screen) {
  PrintAt(screen, kIllegalCell, kYellow, "ILLEGAL");
  PrintAt(screen, kMoveCell, "MOVE!");
  screen.Pause(1);
  Erase(screen, kIllegalCell);
  Erase(screen, kMoveCell);
}

}  // namespace

MoveOutcome TryMove(Game& game) {
  screen::Screen& screen = game.screen;
  game.MoveMade = -1;

  if (screen.ReadPixel(game.CursorX1 + kProbeDx, game.CursorY1 + kRowProbeDy) != kEmpty) {
    // The computer's refused attempts must cost no time and leave no trace.
    if (!IsComputersTurn(game)) ShowOccupied(screen);
    return MoveOutcome::kOccupied;
  }

  // Each scan's flips are on the screen before the next scan reads; the lines share
  // no square, so no flip changes what a later scan sees.
  for (const ScanDirection& direction : kScanDirections) Scan(game, direction);

  if (game.MoveMade == -1) {
    if (!IsComputersTurn(game)) ShowIllegal(screen);
    return MoveOutcome::kIllegal;
  }

  game.DiscCount += 1;
  DrawDisc(game, game.CursorX1 + kProbeDx, game.CursorY1 + kCentreProbeDy, game.CurrentColor);
  SwapTurn(game);
  if (game.DiscCount == kSquares) {
    // Clears "COMPUTING" when the computer filled the board.
    Erase(screen, kComputerCell);
    return MoveOutcome::kBoardFull;
  }
  return MoveOutcome::kMade;
}

}  // namespace taverin::game
