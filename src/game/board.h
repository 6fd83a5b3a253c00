// The board model every game routine shares: square geometry, probe points, colours,
// the game-state record, the two shared routines DrawDisc and SwapTurn, and the one
// test of whose move it is.
//
// There is no board array. The picture on the screen is the only record of the
// position: a square is asked about by ReadPixel at a probe point and changed by a
// drawing operation.
#pragma once

#include <string>

#include "screen/screen.h"

namespace taverin::game {

// Colour indices and their roles on the board.
inline constexpr int kBlack = 0;      // background, cursor box, indicator border
inline constexpr int kEmpty = 7;      // an empty square; the border of every flip
inline constexpr int kDarkGrey = 8;   // outer EGA frame box
inline constexpr int kBlue = 9;       // Blue's discs
inline constexpr int kGreen = 10;     // legend letters, messages
inline constexpr int kCyan = 11;      // the computer's pass message
inline constexpr int kRed = 12;       // Red's discs
inline constexpr int kYellow = 14;    // messages
inline constexpr int kWhite = 15;     // grid lines, EGA outline, cursor erase, texts
inline constexpr int kGreyRamp = 16;  // first of the 16 VGA frame greys (16 to 31)
inline constexpr int kVgaOutline = 31;

// Square geometry: square (column c, row r), both 1 to 10, has its left edge at
// 20c - 5 and its top edge at 16r - 1; its right and bottom edges are its neighbours'.
// Every other place on the board follows from these two rules.
inline constexpr int kColumns = 10;
inline constexpr int kRows = 10;
inline constexpr int kSquareWidth = 20;
inline constexpr int kSquareHeight = 16;

constexpr int LeftEdge(int column) { return kSquareWidth * column - 5; }
constexpr int TopEdge(int row) { return kSquareHeight * row - 1; }

// The board outline: the left and top edges of the first square, the right and
// bottom edges of the last.
inline constexpr int kBoardLeft = LeftEdge(1);
inline constexpr int kBoardTop = TopEdge(1);
inline constexpr int kBoardRight = LeftEdge(kColumns + 1);
inline constexpr int kBoardBottom = TopEdge(kRows + 1);
inline constexpr int kLastLeft = LeftEdge(kColumns);  // left edge of column 10
inline constexpr int kLastTop = TopEdge(kRows);       // top edge of row 10

// The game ends when this disc is placed.
inline constexpr int kSquares = kColumns * kRows;

// Probe points, relative to a square's left and top edges. The centre probe is also
// the centre of the square's disc.
inline constexpr int kProbeDx = 10;
inline constexpr int kRowProbeDy = 10;     // target and row probe
inline constexpr int kCentreProbeDy = 8;   // centre probe, the disc centre
inline constexpr int kCountProbeDy = 9;    // count probe

inline constexpr float kDiscRadius = 7.0F;

// The turn indicator, right of the board on the black background.
inline constexpr int kIndicatorX = 275;
inline constexpr int kIndicatorY = 30;

// Where control goes next once a routine hands over for good. StartUp's loop
// dispatches on it, so a hand-over unwinds everything that was in progress.
enum class Step { kNewGame, kPlayLoop, kFinalScore, kExitToSystem };

// The game-state record: the variables every routine shares, plus the screen they
// are read from and drawn on. Numbers are small signed integers.
struct Game {
  explicit Game(screen::Screen& screen_in) : screen(screen_in) {}

  screen::Screen& screen;

  int CursorX1 = 0;  // left edge of the cursor square
  int CursorY1 = 0;  // top edge of the cursor square
  int CursorX2 = 0;  // always CursorX1 + 20
  int CursorY2 = 0;  // always CursorY1 + 16
  int CurrentColor = 0;  // the side to move, 9 or 12
  int OtherColor = 0;
  int PlayerCount = 0;  // 1: Red is the computer; 2: two people
  int DiscCount = 0;    // discs on the board
  int MoveMade = 0;     // -1 no move made, 1 a move was made
  std::string LastKey;  // the last key text read by PollKey

  // "1" (EGA) or "2" (VGA): set once by StartUp and kept across every game, so
  // NewGame never resets it with the rest.
  std::string VideoChoice;
};

// Draws a filled disc centred at (x, y): the circle outline, then a fill from the
// centre bounded by the disc's own colour.
void DrawDisc(Game& game, int x, int y, int colour);

// Hands the move to the other side and repaints the turn indicator in its colour.
void SwapTurn(Game& game);

// Whether the side to move is the computer: Red in a one-player game.
inline bool IsComputersTurn(const Game& game) {
  return game.CurrentColor == kRed && game.PlayerCount == 1;
}

}  // namespace taverin::game
