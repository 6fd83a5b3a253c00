// The game in words, as a listening host asks for them at every wait: moves, passes,
// turns, counts, cursor steps held back while a key is held, and the screen's texts.
#include "game/narration.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>

#include "game/final_score.h"
#include "game/play_loop.h"
#include "game/startup.h"
#include "support/game_rig.h"

namespace taverin::game::testing {
namespace {

constexpr Moment kGap = 500 * kMs;

// A run of the program from StartUp on a host that listens to its narration.
struct NarratedRun {
  NarratedRun() : screen(host, screen::Adapter::kVga) {
    host.Attach(screen.Shown(), screen.KeyInput());
    host.ListenToNarration(true);
    screen.Listened(host.Listen(screen.Teller()));
  }
  // What was said, once the keys typed have run out.
  std::vector<std::string> Said() {
    try {
      StartUp(screen);
    } catch (const screen::ProgramEnd&) {
    }
    std::vector<std::string> said;
    for (const auto& told : host.Narrated()) said.push_back(told.text);
    return said;
  }

  GameHost host;
  screen::Screen screen;
};

// The rig's game, narrated from here on: what it shows now has been said.
void Narrate(GameRig& rig) {
  rig.screen.SetNarration(std::make_unique<Narration>());
  rig.host.ListenToNarration(true);
  rig.screen.Listened(rig.host.Listen(rig.screen.Teller()));
  rig.screen.Teller().Tell(rig.host.Now());
}

std::vector<std::string> PlayOn(GameRig& rig) {
  try {
    if (PlayLoop(rig.game) == Step::kFinalScore) FinalScore(rig.game);
  } catch (const screen::ProgramEnd&) {
  }
  std::vector<std::string> said;
  for (const auto& told : rig.host.Narrated()) said.push_back(told.text);
  return said;
}

TEST(Narration, TellsMovesTurnsCountsCursorStepsPassesAndMessages) {
  NarratedRun run;
  run.host.Type({Char('2'), Char('2'), kRight, kRight, kEnter, kLeft, kLeft, kUp, kEnter,
                 Char('p'), kEnter},
                kGap);
  EXPECT_EQ(run.Said(), (std::vector<std::string>{
                            std::string(kBanner) + "\nSelect Video Type\n1. EGA\n2. VGA",
                            "TAVERIN\nPLAYERS\n1. ONE\n2. TWO",
                            "\"P\"ass\n\"Q\"uit\nDiscs: Blue 2, Red 2.\nBlue to move.\n"
                            "Row 5, column 5: Blue.",
                            "Row 5, column 6: Red.",
                            "Row 5, column 7: empty.",
                            "Blue plays row 5, column 7 and turns 1 disc.\n"
                            "Discs: Blue 4, Red 1.\nRed to move.",
                            "Row 5, column 6: Blue.",
                            "Row 5, column 5: Blue.",
                            "Row 4, column 5: empty.",
                            "Red plays row 4, column 5 and turns 1 disc.\n"
                            "Discs: Blue 3, Red 3.\nBlue to move.",
                            "Blue passes.\nRed to move.",
                            "OCCUPIED!",
                            "",  // the message has gone
                        }));
}

TEST(Narration, TellsTheComputersMoveApartFromTheMoveBeforeIt) {
  NarratedRun run;
  run.host.Type({Char('2'), Char('1'), kRight, kRight, kEnter}, kGap);
  const std::vector<std::string> said = run.Said();
  ASSERT_FALSE(said.empty());
  // Both moves come to one frame: each is told by itself, then the state after both.
  EXPECT_TRUE(std::regex_match(
      said.back(), std::regex("Blue plays row 5, column 7 and turns 1 disc\\.\n"
                              "Red plays row \\d+, column \\d+ and turns 1 disc\\.\n"
                              "Discs: Blue 3, Red 3\\.\nBlue to move\\.")))
      << said.back();
}

TEST(Narration, TellsTheComputersPassOnce) {
  GameRig rig;
  StartGame(rig, 1);
  Position position{};
  position.fill("..........");
  position[0] = "B.........";
  position[9] = ".........R";
  LayOut(rig, position, kRed);  // Red has no square to play
  Narrate(rig);
  // "  PASS!  " is said as it shows, and the turn once it goes over.
  EXPECT_EQ(PlayOn(rig), (std::vector<std::string>{"Red passes.", "Blue to move."}));
}

TEST(Narration, AHeldArrowKeySaysTheFirstStepAndTheSquareWhereItStops) {
  NarratedRun run;
  run.host.Type({Char('2'), Char('2')}, kGap);
  run.host.Type({kRight}, kGap);
  run.host.Type({kRight, kRight}, 30 * kMs);
  const Moment last_step = run.host.LastKeyMoment();
  run.host.Type({kDown}, 2 * kGap);
  const std::vector<std::string> said = run.Said();
  const auto& told = run.host.Narrated();
  ASSERT_EQ(said.size(), 6U);
  EXPECT_EQ(said[3], "Row 5, column 6: Red.");
  EXPECT_EQ(said[4], "Row 5, column 8: empty.");
  EXPECT_GE(told[4].at, last_step + Narration::kCursorRest);
  EXPECT_LT(told[4].at, last_step + Narration::kCursorRest + 20 * kMs);
  // A step long after is said at once.
  EXPECT_EQ(said[5], "Row 6, column 8: empty.");
  EXPECT_LT(told[5].at, run.host.LastKeyMoment() + 20 * kMs);
}

TEST(Narration, TellsTheLastMoveWithTheFinalCount) {
  GameRig rig;
  StartGame(rig, 2);
  Position position{};
  position.fill("BBBBBBBBBB");
  position[9] = "BBBBBBBBR.";
  LayOut(rig, position, kBlue);
  rig.game.DiscCount = Discs(position);
  Narrate(rig);
  std::vector<KeyPress> keys = CursorPath(5, 5, 10, 10);
  keys.push_back(kEnter);
  rig.host.Type(keys);
  const std::vector<std::string> said = PlayOn(rig);
  ASSERT_FALSE(said.empty());
  // No turn and no counts once the game is over: the final score says them.
  EXPECT_EQ(said.back(), "Blue plays row 10, column 10 and turns 1 disc.\n"
                         "FINAL\nSCORE\nBLUE: 100\nRED:\nBLUE WINS!\nANOTHER GAME [Y/N]");
}

}  // namespace
}  // namespace taverin::game::testing
