// The two ends of a run, and the loop between them that plays game after game.
#include "game/startup.h"

#include <memory>

#include "game/board.h"
#include "game/final_score.h"
#include "game/narration.h"
#include "game/new_game.h"
#include "game/play_loop.h"
#include "game/pointer.h"

namespace taverin::game {

namespace {

// The layer's screen modes the game uses.
constexpr int kTextMode = 0;
constexpr int kEgaMode = 7;
constexpr int kVgaMode = 13;

}  // namespace

void StartUp(screen::Screen& screen) {
  Game game(screen);
  StartUp(game);
}

void StartUp(Game& game) {
  screen::Screen& screen = game.screen;
  // Clicks and taps reach the game as the keys they stand for; a host that reads out
  // what the screen shows hears the game in words.
  screen.SetPointerKeys(PointerKeys{});
  screen.SetNarration(std::make_unique<Narration>());
  screen.ClearScreen();
  screen.PrintLine(kBanner);
  screen.PrintLine("");
  screen.PrintLine("Select Video Type");
  screen.PrintLine("");
  screen.PrintLine("1. EGA");
  screen.PrintLine("2. VGA");
  screen.ShowTextCursor();
  do {
    game.VideoChoice = screen.WaitKey();
  } while (game.VideoChoice != "1" && game.VideoChoice != "2");
  screen.SetScreenMode(game.VideoChoice == "1" ? kEgaMode : kVgaMode);

  // Every hand-over for good comes back here as the next step, so the routine that
  // handed over has already returned: nothing of a game stays pending into the next.
  Step step = Step::kNewGame;
  for (;;) {
    switch (step) {
      case Step::kNewGame:
        step = NewGame(game);
        break;
      case Step::kPlayLoop:
        step = PlayLoop(game);
        break;
      case Step::kFinalScore:
        step = FinalScore(game);
        break;
      case Step::kExitToSystem:
        ExitToSystem(game);
    }
  }
}

void ExitToSystem(Game& game) {
  game.screen.SetScreenMode(kTextMode, 0, std::nullopt, 0);
  game.screen.ClearScreen();
  game.screen.SetTextGrid(80, 25);
  game.screen.Terminate();
}

}  // namespace taverin::game
