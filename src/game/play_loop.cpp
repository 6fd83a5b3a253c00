// The play loop: the computer's turn when due, then one look at the keyboard and the
// action of the key; and the cursor routines that move the box over the grid.
#include "game/play_loop.h"

#include <string>

#include "game/computer.h"
#include "game/key_texts.h"
#include "game/moves.h"
#include "game/upper_case.h"

namespace taverin::game {

namespace {

// Erasing draws the box in the grid colour, which restores the grid lines (and the
// outline on an edge square) under it.
void EraseCursor(Game& game) {
  game.screen.DrawBox(game.CursorX1, game.CursorY1, game.CursorX2, game.CursorY2, kWhite);
}

void DrawCursor(Game& game) {
  game.screen.DrawBox(game.CursorX1, game.CursorY1, game.CursorX2, game.CursorY2, kBlack);
}

// The one cursor step behind the four routines: the box moves by `columns` and
// `rows` squares, or stays where it is when that would leave the board.
void StepCursor(Game& game, int columns, int rows) {
  const int dx = columns * kSquareWidth;
  const int dy = rows * kSquareHeight;
  // The coordinates only ever take grid values, so this test is the edge test of
  // each direction: CursorX1 at 15, CursorX2 at 215, CursorY1 at 15, CursorY2 at 175.
  if (game.CursorX1 + dx < kBoardLeft || game.CursorX2 + dx > kBoardRight ||
      game.CursorY1 + dy < kBoardTop || game.CursorY2 + dy > kBoardBottom) {
    return;
  }
  EraseCursor(game);
  game.CursorX1 += dx;
  game.CursorX2 += dx;
  game.CursorY1 += dy;
  game.CursorY2 += dy;
  DrawCursor(game);
}

}  // namespace

void CursorLeft(Game& game) { StepCursor(game, -1, 0); }
void CursorRight(Game& game) { StepCursor(game, +1, 0); }
void CursorUp(Game& game) { StepCursor(game, 0, -1); }
void CursorDown(Game& game) { StepCursor(game, 0, +1); }

Step PlayLoop(Game& game) {
  for (;;) {
    if (IsComputersTurn(game) && EndsTheGame(ComputerTurn(game))) return Step::kFinalScore;
    game.LastKey = game.screen.PollKey();
    const std::string upper_key = UpperCase(game.LastKey);
    // The texts tested are all different, so the tests exclude each other; the Down
    // arrow's two characters never equal "P", so it moves the cursor and never passes.
    if (game.LastKey == kDownKey) {
      CursorDown(game);
    } else if (game.LastKey == kLeftKey) {
      CursorLeft(game);
    } else if (game.LastKey == kRightKey) {
      CursorRight(game);
    } else if (game.LastKey == kUpKey) {
      CursorUp(game);
    } else if (upper_key == "P") {
      SwapTurn(game);
    } else if (upper_key == "Q" || game.LastKey == kEscKey) {
      return Step::kExitToSystem;
    } else if (game.LastKey == kEnterKey) {
      if (TryMove(game) == MoveOutcome::kBoardFull) return Step::kFinalScore;
    }
  }
}

}  // namespace taverin::game
