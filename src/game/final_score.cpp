// FinalScore: counts each side's discs by reading the count probe of every square,
// printing each count anew as it grows, then announces the result.
#include "game/final_score.h"

#include <cstdint>
#include <string>

#include "game/panel.h"
#include "game/upper_case.h"

namespace taverin::game {

namespace {

// The result line: exactly one of the three holds.
const char* ResultText(int BlueCount, int RedCount) {
  if (BlueCount > RedCount) return "BLUE WINS!";
  if (RedCount > BlueCount) return "RED WINS!";
  return "IT'S A TIE";
}

}  // namespace

Step FinalScore(Game& game) {
  screen::Screen& screen = game.screen;
  std::int16_t BlueCount = 0;
  std::int16_t RedCount = 0;

  // The key legend goes; the board, the cursor box and the indicator stay.
  Erase(screen, kPassLegendCell);
  Erase(screen, kQuitLegendCell);

  PrintAt(screen, kFinalCell, kGreen, "FINAL");
  PrintAt(screen, kScoreCell, "SCORE");
  PrintAt(screen, kBlueLabelCell, kBlue, "BLUE:");
  PrintAt(screen, kRedLabelCell, kRed, "RED: ");

  screen.SetTextColor(kWhite);
  // The count walks the cursor variables over the count probes, row by row from the
  // top; a count is printed only when it grows, so the numbers run up on screen.
  for (int row = 1; row <= kRows; ++row) {
    game.CursorY1 = TopEdge(row) + kCountProbeDy;
    for (int column = 1; column <= kColumns; ++column) {
      game.CursorX1 = LeftEdge(column) + kProbeDx;
      const int colour = screen.ReadPixel(game.CursorX1, game.CursorY1);
      if (colour == kBlue) {
        BlueCount += 1;
        MoveTo(screen, kBlueCountCell);
        screen.PrintNumber(BlueCount);
      } else if (colour == kRed) {
        RedCount += 1;
        MoveTo(screen, kRedCountCell);
        screen.PrintNumber(RedCount);
      }
    }
  }

  PrintAt(screen, kResultCell, kYellow, ResultText(BlueCount, RedCount));

  MoveTo(screen, kReplayCell);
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
