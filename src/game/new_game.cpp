// NewGame: draws frame, board, grid, starting discs, title, cursor and turn
// indicator, in the order that makes later drawings lie over earlier ones.
#include "game/new_game.h"

namespace taverin::game {

namespace {

void DrawFrame(Game& game) {
  screen::Screen& screen = game.screen;
  if (game.VideoChoice == "2") {
    // Sixteen nested boxes, black outside to white inside; the innermost is the
    // board outline.
    for (int k = 0; k <= 15; ++k) {
      screen.DrawBox(k, k, 230 - k, 190 - k, kGreyRamp + k);
    }
  } else {
    screen.DrawBox(15, 15, 215, 175, kWhite);
    screen.DrawBox(14, 14, 216, 176, kEmpty);
    screen.DrawBox(13, 13, 217, 177, kDarkGrey);
  }
}

void DrawBoard(Game& game) {
  screen::Screen& screen = game.screen;
  // The fill must come before the grid: it stops at the outline's colour, which in
  // the EGA mode is also the grid's.
  screen.FloodFill(150, 100, kEmpty, game.VideoChoice == "2" ? kVgaOutline : kWhite);
  for (int x = 35; x <= 195; x += kSquareWidth) {
    screen.DrawLine(x, kBoardTop, x, kBoardBottom, kWhite);
  }
  for (int y = 31; y <= 175; y += kSquareHeight) {
    screen.DrawLine(kBoardLeft, y, kBoardRight, y, kWhite);
  }
}

// One legend line: the key's letter in green between white double quotes.
void PrintLegendLine(screen::Screen& screen, int row, const char* letter, const char* rest) {
  screen.MoveTextCursor(row, 32);
  screen.PrintInline("\"");
  screen.SetTextColor(kGreen);
  screen.PrintInline(letter);
  screen.SetTextColor(kWhite);
  screen.PrintInline("\"");
  screen.PrintLine(rest);
}

}  // namespace

Step NewGame(Game& game) {
  screen::Screen& screen = game.screen;
  DrawFrame(game);
  DrawBoard(game);

  game.OtherColor = kRed;
  game.CurrentColor = kBlue;
  DrawDisc(game, 105, 87, game.CurrentColor);
  DrawDisc(game, 125, 87, game.OtherColor);
  DrawDisc(game, 105, 103, game.OtherColor);
  DrawDisc(game, 125, 103, game.CurrentColor);

  screen.MoveTextCursor(2, 32);
  screen.SetTextColor(kWhite);
  screen.PrintLine("TAVERIN");

  screen.DrawBox(95, 79, 115, 95, kBlack);
  game.CursorX1 = 95;
  game.CursorY1 = 79;
  game.CursorX2 = 115;
  game.CursorY2 = 95;

  DrawDisc(game, kIndicatorX, kIndicatorY, game.CurrentColor);

  screen.MoveTextCursor(9, 32);
  screen.PrintLine("PLAYERS");
  screen.MoveTextCursor(11, 31);
  screen.PrintLine("1. ONE");
  screen.MoveTextCursor(13, 31);
  screen.PrintLine("2. TWO");

  std::string players;
  do {
    players = screen.WaitKey();
  } while (players != "1" && players != "2");

  EraseText(screen, 9, 32, 7);
  EraseText(screen, 11, 31, 6);
  EraseText(screen, 13, 31, 6);

  game.PlayerCount = players == "1" ? 1 : 2;

  PrintLegendLine(screen, 20, "P", "ass");
  PrintLegendLine(screen, 22, "Q", "uit");

  game.DiscCount = 4;
  return Step::kPlayLoop;
}

}  // namespace taverin::game
