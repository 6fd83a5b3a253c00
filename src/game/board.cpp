// DrawDisc and SwapTurn, the two drawing routines every unit of the game shares.
#include "game/board.h"

namespace taverin::game {

void DrawDisc(Game& game, int x, int y, int colour) {
  game.screen.DrawCircle(x, y, kDiscRadius, colour);
  // The outline is closed for steps in the four directions, so a fill bounded by
  // the outline's own colour paints exactly the disc.
  game.screen.FloodFill(x, y, colour, colour);
}

void SwapTurn(Game& game) {
  const int previous = game.CurrentColor;
  game.CurrentColor = game.OtherColor;
  game.OtherColor = previous;
  // The indicator stands alone on the black background, so a fill bounded by black
  // repaints the whole disc, its outline included.
  game.screen.FloodFill(kIndicatorX, kIndicatorY, game.CurrentColor, kBlack);
}

}  // namespace taverin::game
