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

}  // namespace

void CursorLeft(Game& game) {
  if (game.CursorX1 == kBoardLeft) return;
  EraseCursor(game);
  game.CursorX1 -= kSquareWidth;
  game.CursorX2 -= kSquareWidth;
  DrawCursor(game);
}

void CursorRight(Game& game) {
  if (game.CursorX2 == kBoardRight) return;
  EraseCursor(game);
  game.CursorX1 += kSquareWidth;
  game.CursorX2 += kSquareWidth;
  DrawCursor(game);
}

void CursorUp(Game& game) {
  if (game.CursorY1 == kBoardTop) return;
  EraseCursor(game);
  game.CursorY1 -= kSquareHeight;
  game.CursorY2 -= kSquareHeight;
  DrawCursor(game);
}

void CursorDown(Game& game) {
  if (game.CursorY2 == kBoardBottom) return;
  EraseCursor(game);
  game.CursorY1 += kSquareHeight;
  game.CursorY2 += kSquareHeight;
  DrawCursor(game);
}

Step PlayLoop(Game& game) {
  for (;;) {
    if (IsComputersTurn(game)) {
      if (ComputerTurn(game) == Handover::kFinalScore) return Step::kFinalScore;
    }
    game.LastKey = game.screen.PollKey();
    const std::string upper_key = UpperCase(game.LastKey);
    // The texts tested are all different, so at most one test matches; the Down
    // arrow's two characters never equal "P".
    if (game.LastKey == kDownKey) CursorDown(game);
    if (game.LastKey == kLeftKey) CursorLeft(game);
    if (game.LastKey == kRightKey) CursorRight(game);
    if (game.LastKey == kUpKey) CursorUp(game);
    if (upper_key == "P") SwapTurn(game);
    if (upper_key == "Q") return Step::kExitToSystem;
    if (game.LastKey == kEnterKey) {
      if (TryMove(game) == Handover::kFinalScore) return Step::kFinalScore;
    }
    if (game.LastKey == kEscKey) return Step::kExitToSystem;
  }
}

}  // namespace taverin::game
