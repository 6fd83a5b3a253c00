// NewGame: draws frame, board, grid, starting discs, title, cursor and turn
// indicator, in the order that makes later drawings lie over earlier ones.
#include "game/new_game.h"

#include <string>

#include "game/panel.h"

namespace taverin::game {

namespace {

// The cursor starts on this square, at the top-left of the four starting discs.
constexpr int kStartColumn = 5;
constexpr int kStartRow = 5;

// Any point inside the outline seeds the board fill: before the grid is drawn the
// whole inside is one region.
constexpr int kFillSeedX = 150;
constexpr int kFillSeedY = 100;

// Both frames are nested boxes around the board outline, each one pixel further out.
constexpr int kVgaFrameBoxes = 16;

bool IsVga(const Game& game) { return game.VideoChoice == "2"; }

// The board outline grown by `out` pixels on every side.
void DrawOutlineBox(screen::Screen& screen, int out, int colour) {
  screen.DrawBox(kBoardLeft - out, kBoardTop - out, kBoardRight + out, kBoardBottom + out,
                 colour);
}

void DrawFrame(Game& game) {
  screen::Screen& screen = game.screen;
  if (IsVga(game)) {
    // Sixteen boxes from the outside in, black to white; the innermost is the board
    // outline.
    for (int out = kVgaFrameBoxes - 1; out >= 0; --out) {
      DrawOutlineBox(screen, out, kVgaOutline - out);
    }
  } else {
    DrawOutlineBox(screen, 0, kWhite);
    DrawOutlineBox(screen, 1, kEmpty);
    DrawOutlineBox(screen, 2, kDarkGrey);
  }
}

void DrawBoard(Game& game) {
  screen::Screen& screen = game.screen;
  // The fill must come before the grid: it stops at the outline's colour, which in
  // the EGA mode is also the grid's.
  screen.FloodFill(kFillSeedX, kFillSeedY, kEmpty, IsVga(game) ? kVgaOutline : kWhite);
  for (int column = 2; column <= kColumns; ++column) {
    screen.DrawLine(LeftEdge(column), kBoardTop, LeftEdge(column), kBoardBottom, kWhite);
  }
  // The last horizontal line lies on the outline's bottom edge.
  for (int row = 2; row <= kRows + 1; ++row) {
    screen.DrawLine(kBoardLeft, TopEdge(row), kBoardRight, TopEdge(row), kWhite);
  }
}

void DrawStartingDisc(Game& game, int column, int row, int colour) {
  DrawDisc(game, LeftEdge(column) + kProbeDx, TopEdge(row) + kCentreProbeDy, colour);
}

// One legend line: the key's letter in green between white double quotes.
void PrintLegendLine(screen::Screen& screen, const TextCell& cell, const char* letter,
                     const char* rest) {
  MoveTo(screen, cell);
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
  DrawStartingDisc(game, kStartColumn, kStartRow, game.CurrentColor);
  DrawStartingDisc(game, kStartColumn + 1, kStartRow, game.OtherColor);
  DrawStartingDisc(game, kStartColumn, kStartRow + 1, game.OtherColor);
  DrawStartingDisc(game, kStartColumn + 1, kStartRow + 1, game.CurrentColor);

  PrintAt(screen, kTitleCell, kWhite, "TAVERIN");

  game.CursorX1 = LeftEdge(kStartColumn);
  game.CursorY1 = TopEdge(kStartRow);
  game.CursorX2 = LeftEdge(kStartColumn + 1);
  game.CursorY2 = TopEdge(kStartRow + 1);
  screen.DrawBox(game.CursorX1, game.CursorY1, game.CursorX2, game.CursorY2, kBlack);

  DrawDisc(game, kIndicatorX, kIndicatorY, game.CurrentColor);

  PrintAt(screen, kPlayersCell, "PLAYERS");
  PrintAt(screen, kChoiceOneCell, "1. ONE");
  PrintAt(screen, kChoiceTwoCell, "2. TWO");

  std::string players;
  do {
    players = screen.WaitKey();
  } while (players != "1" && players != "2");

  Erase(screen, kPlayersCell);
  Erase(screen, kChoiceOneCell);
  Erase(screen, kChoiceTwoCell);

  game.PlayerCount = players == "1" ? 1 : 2;

  PrintLegendLine(screen, kPassLegendCell, "P", "ass");
  PrintLegendLine(screen, kQuitLegendCell, "Q", "uit");

  game.DiscCount = 4;
  return Step::kPlayLoop;
}

}  // namespace taverin::game
