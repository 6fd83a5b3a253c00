// The checks the game fuzzer runs at every keyboard operation: every board the game
// draws passes them, and each kind of broken board is named.
#include "board_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/game_rig.h"

namespace taverin::fuzzing {
namespace {

using namespace game;
using game::testing::GameRig;

TEST(BoardCheck, PassesTheBoardsTheGameDraws) {
  for (const bool vga : {true, false}) {
    SCOPED_TRACE(vga ? "VGA" : "EGA");
    // A new rig for each adapter, so nothing drawn or counted under VGA carries over to EGA.
    GameRig rig(vga);
    // At the players prompt, before DiscCount is set.
    std::string at_prompt = "not checked";
    // Runs from inside StartGame, when the game waits for a key, and stores the result for the
    // check afterwards. If it never ran, "not checked" would remain and the comparison with the
    // empty string, the answer for a sound board, would fail.
    rig.host.OnKeyWait([&] { at_prompt = CheckLiveBoard(rig.screen.Shown(), rig.game); });
    game::testing::StartGame(rig, 2);
    EXPECT_EQ(at_prompt, "");
    EXPECT_EQ(CheckLiveBoard(rig.screen.Shown(), rig.game), "");

    // Discs everywhere, the cursor on an edge square and Red to move.
    game::testing::LayOut(rig, {"BRBRBRBRBR", "R........B", "B........R", "R........B",
                                "B...BR...R", "R...RB...B", "B........R", "R........B",
                                "B........R", "RBRBRBRBRB"},
                          kRed);
    // Matches the layout by hand: 10 discs in the top row, 10 in the bottom row, 16 down the two
    // sides and 4 in the middle.
    rig.game.DiscCount = 40;
    // Four steps left take the cursor from column 5 to column 1. The old box is painted over in
    // white before the variables change, because they hold its only position; otherwise a second
    // black box would be left behind.
    for (int step = 0; step < 4; ++step) {
      rig.screen.DrawBox(rig.game.CursorX1, rig.game.CursorY1, rig.game.CursorX2,
                         rig.game.CursorY2, kWhite);
      rig.game.CursorX1 -= kSquareWidth;
      rig.game.CursorX2 -= kSquareWidth;
      rig.screen.DrawBox(rig.game.CursorX1, rig.game.CursorY1, rig.game.CursorX2,
                         rig.game.CursorY2, kBlack);
    }
    EXPECT_EQ(CheckLiveBoard(rig.screen.Shown(), rig.game), "");
  }
}

// A case of the table below: break_it spoils a freshly started game through the screen or the
// game's variables.
struct BrokenBoard {
  const char* what;
  std::function<void(GameRig&)> break_it;
  const char* named;  // a part of the fault's description
};

TEST(BoardCheck, NamesEachKindOfBrokenBoard) {
  const int left = LeftEdge(5);  // the Blue disc of the starting position, (5, 5)
  const int top = TopEdge(5);
  // The starting position has four discs, which the expected texts rely on: a square flooded with
  // blue counts as a fifth, hence "5 discs" against DiscCount 4.
  const std::vector<BrokenBoard> cases = {
      {"a stray pixel in an empty square",
       [](GameRig& rig) { rig.screen.DrawLine(48, 50, 48, 50, kBlue); }, "pixel (48, 50)"},
      {"a fill leaked into an empty square",
       [](GameRig& rig) { rig.screen.FloodFill(38, 34, kBlue, kWhite); },
       "5 discs on the board, DiscCount 4"},
      {"a half-flipped disc",
       [&](GameRig& rig) {
         // The red line covers one of the three probes, so they read 12 (red), 9 and 9 (blue).
         rig.screen.DrawLine(left + 4, top + kRowProbeDy, left + 16, top + kRowProbeDy, kRed);
       },
       "square (5, 5) probes 12, 9, 9"},
      {"DiscCount one short", [](GameRig& rig) { rig.game.DiscCount = 3; }, "DiscCount 3"},
      {"the turn passed without the indicator",
       [](GameRig& rig) {
         // The colours swap in the variables alone; the indicator on the screen still shows blue,
         // 9.
         rig.game.CurrentColor = kRed;
         rig.game.OtherColor = kBlue;
       },
       "the turn indicator shows 9, CurrentColor is 12"},
      {"the cursor variables away from the box",
       [](GameRig& rig) {
         // Both edges move by one square, so the variables still describe a whole box, while the
         // drawn one stays on (5, 5).
         rig.game.CursorX1 += kSquareWidth;
         rig.game.CursorX2 += kSquareWidth;
       },
       "the cursor box is on (5, 5)"},
      {"a second cursor box",
       [](GameRig& rig) { rig.screen.DrawBox(15, 15, 35, 31, kBlack); }, "2 cursor boxes"},
      {"a text in the grey of the squares",
       [](GameRig& rig) {
         rig.screen.MoveTextCursor(17, 32);
         rig.screen.SetTextColor(kEmpty);
         rig.screen.PrintInline("X");
       },
       "text cell (17, 32)"},
      {"a broken frame", [](GameRig& rig) { rig.screen.DrawLine(5, 100, 5, 100, kBlack); },
       "pixel (5, 100)"},
      {"a broken grid line", [](GameRig& rig) { rig.screen.DrawLine(35, 50, 35, 50, kEmpty); },
       "pixel (35, 50)"},
  };
  for (const BrokenBoard& broken : cases) {
    SCOPED_TRACE(broken.what);
    // Each case gets its own game, so one fault cannot hide or cause the next.
    GameRig rig;
    game::testing::StartGame(rig, 2);
    broken.break_it(rig);
    // Looks for a part of the description, so the rest of its wording may change freely.
    EXPECT_NE(CheckLiveBoard(rig.screen.Shown(), rig.game).find(broken.named), std::string::npos)
        << CheckLiveBoard(rig.screen.Shown(), rig.game);
  }
}

}  // namespace
}  // namespace taverin::fuzzing
