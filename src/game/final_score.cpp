// FinalScore: counts each side's discs by reading the count probe of every square,
// printing each count anew as it grows, then announces the result.
#include "game/final_score.h"

#include <cstdint>
#include <string>

#include "game/upper_case.h"

namespace taverin::game {

Step FinalScore(Game& game) {
  screen::Screen& screen = game.screen;
  std::int16_t BlueCount = 0;
  std::int16_t RedCount = 0;

  // The key legend goes; the board, the cursor box and the indicator stay.
  EraseText(screen, 20, 31, 9);
  EraseText(screen, 22, 31, 9);

  screen.MoveTextCursor(8, 33);
  screen.SetTextColor(kGreen);
  screen.PrintLine("FINAL");
  screen.MoveTextCursor(10, 33);
  screen.PrintLine("SCORE");

  screen.MoveTextCursor(13, 31);
  screen.SetTextColor(kBlue);
  screen.PrintLine("BLUE:");
  screen.MoveTextCursor(15, 31);
  screen.SetTextColor(kRed);
  screen.PrintLine("RED: ");

  screen.SetTextColor(kWhite);
  // The count walks the cursor variables over the count probes, row by row from the
  // top; a count is printed only when it grows, so the numbers run up on screen.
  game.CursorY1 = kBoardTop + kCountProbeDy;
  do {
    for (game.CursorX1 = kBoardLeft + kProbeDx; game.CursorX1 <= 220;
         game.CursorX1 += kSquareWidth) {
      const int colour = screen.ReadPixel(game.CursorX1, game.CursorY1);
      if (colour == kBlue) {
        BlueCount += 1;
        screen.MoveTextCursor(13, 36);
        screen.PrintNumber(BlueCount);
      }
      if (colour == kRed) {
        RedCount += 1;
        screen.MoveTextCursor(15, 36);
        screen.PrintNumber(RedCount);
      }
    }
    game.CursorY1 += kSquareHeight;
  } while (game.CursorY1 < 170);

  screen.SetTextColor(kYellow);
  if (BlueCount > RedCount) {
    screen.MoveTextCursor(19, 31);
    screen.PrintLine("BLUE WINS!");
  }
  if (RedCount > BlueCount) {
    screen.MoveTextCursor(19, 31);
    screen.PrintLine("RED WINS!");
  }
  if (BlueCount == RedCount) {
    screen.MoveTextCursor(19, 31);
    screen.PrintLine("IT'S A TIE");
  }

  screen.MoveTextCursor(25, 1);
  screen.PrintInline("ANOTHER GAME [Y/N] ");

  std::string answer;
  do {
    answer = UpperCase(screen.WaitKey());
  } while (answer != "Y" && answer != "N");

  if (answer == "Y") {
    screen.ClearScreen();
    return Step::kNewGame;
  }
  return Step::kExitToSystem;
}

}  // namespace taverin::game
