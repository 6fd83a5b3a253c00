// PlayLoop and the cursor routines: arrows, passes, quitting, Enter, dropped keys.
#include <gtest/gtest.h>

#include <utility>

#include "game/play_loop.h"
#include "support/game_rig.h"

namespace taverin::game::testing {
namespace {

// Runs the play loop on the keys typed so far followed by `end` (Q by default).
// The computer's turn drops the keys it reads, so a one-player test types the end
// key well after the turn.
Step Play(GameRig& rig, const std::vector<KeyPress>& keys, Moment end_gap = kMs) {
  rig.host.Type(keys);
  rig.host.Type({Char('Q')}, end_gap);
  return PlayLoop(rig.game);
}

struct CursorCase {
  const char* name;
  std::vector<KeyPress> keys;
  int column;
  int row;
};

void PrintTo(const CursorCase& c, std::ostream* out) { *out << c.name; }

std::vector<KeyPress> Repeat(KeyPress key, int times) {
  return std::vector<KeyPress>(static_cast<std::size_t>(times), key);
}

const CursorCase kCursorCases[] = {
    {"FourLeftsReachColumnOne", Repeat(kLeft, 4), 1, 5},
    {"FifthLeftDoesNothing", Repeat(kLeft, 5), 1, 5},
    {"FiveRightsReachColumnTen", Repeat(kRight, 5), 10, 5},
    {"SixthRightDoesNothing", Repeat(kRight, 6), 10, 5},
    {"UpStopsAtRowOne", Repeat(kUp, 7), 5, 1},
    {"DownStopsAtRowTen", Repeat(kDown, 9), 5, 10},
    {"IntoTheBottomLeftCorner", {kDown, kDown, kDown, kDown, kDown, kDown, kLeft, kLeft,
                                 kLeft, kLeft, kLeft, kLeft}, 1, 10},
    {"AroundAndBack", {kUp, kRight, kDown, kLeft}, 5, 5},
};

class CursorMoves : public ::testing::TestWithParam<CursorCase> {};

TEST_P(CursorMoves, BoxFollowsTheArrowsWithinTheBoard) {
  const CursorCase& c = GetParam();
  GameRig rig;
  StartGame(rig, 2);
  EXPECT_EQ(Play(rig, c.keys), Step::kExitToSystem);

  EXPECT_EQ(rig.game.CursorX1, LeftEdge(c.column));
  EXPECT_EQ(rig.game.CursorY1, TopEdge(c.row));
  EXPECT_EQ(rig.game.CursorX2, rig.game.CursorX1 + 20);
  EXPECT_EQ(rig.game.CursorY2, rig.game.CursorY1 + 16);
  // Old boxes are gone: their grid lines are white again, inside and on the outline.
  EXPECT_EQ(CheckBoardInside(rig.screen.Shown(), kStartPosition, c.column, c.row), "");
  EXPECT_EQ(rig.game.CurrentColor, kBlue);
  EXPECT_EQ(rig.game.DiscCount, 4);
}

INSTANTIATE_TEST_SUITE_P(PlayLoop, CursorMoves, ::testing::ValuesIn(kCursorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// On an edge square the erased box redraws the outline in the grid colour.
TEST(CursorMoves, ErasedBoxOnTheEdgeRedrawsTheOutlineWhite) {
  GameRig rig;
  StartGame(rig, 2);
  Play(rig, {kLeft, kLeft, kLeft, kLeft, kRight});
  // Square (1, 5): its left edge lies on the VGA outline, otherwise colour 31.
  for (int y = TopEdge(5); y <= TopEdge(5) + 16; ++y) {
    EXPECT_EQ(PixelAt(rig.screen.Shown(), kBoardLeft, y), kWhite) << y;
  }
  EXPECT_EQ(PixelAt(rig.screen.Shown(), kBoardLeft, TopEdge(4) + 1), kVgaOutline);
}

TEST(PlayLoopKeys, PassesWithPOrLowerCaseP) {
  for (const char pass : {'P', 'p'}) {
    SCOPED_TRACE(::testing::Message() << "pass key " << pass);
    GameRig rig;
    StartGame(rig, 2);
    Play(rig, {Char(pass)});
    EXPECT_EQ(rig.game.CurrentColor, kRed);
    EXPECT_EQ(rig.game.OtherColor, kBlue);
    EXPECT_EQ(PixelAt(rig.screen.Shown(), kIndicatorX, kIndicatorY), kRed);

    GameRig twice;
    StartGame(twice, 2);
    const auto fresh = twice.screen.Shown().Pixels();
    Play(twice, {Char(pass), Char(pass)});
    EXPECT_EQ(twice.game.CurrentColor, kBlue);
    EXPECT_EQ(twice.screen.Shown().Pixels(), fresh);
  }
}

TEST(PlayLoopKeys, QuitKeysEndAtOnceWithoutACount) {
  for (const auto& [name, quit] : {std::pair{"Q", Char('Q')}, std::pair{"q", Char('q')},
                                   std::pair{"Esc", kEsc}}) {
    SCOPED_TRACE(::testing::Message() << "quit key " << name);
    GameRig rig;
    StartGame(rig, 2);
    const auto fresh = rig.screen.Shown().Pixels();
    rig.host.Type({quit, Char('p')});
    EXPECT_EQ(PlayLoop(rig.game), Step::kExitToSystem);
    EXPECT_EQ(ScreenProbe::WaitingKeys(rig.screen) + rig.host.KeysLeft(), 1);  // p never read
    EXPECT_EQ(rig.screen.Shown().Pixels(), fresh);
  }
}

// Keys outside the table are read and dropped; the Down arrow, character 0 then "P",
// moves the cursor and does not pass.
TEST(PlayLoopKeys, OtherKeysAreDropped) {
  GameRig rig;
  StartGame(rig, 2);
  const auto fresh = rig.screen.Shown().Pixels();
  Play(rig, {Char('5'), Char('x'), Char('y'), kF1, kHome, kTab, Char(' ')});
  EXPECT_EQ(rig.screen.Shown().Pixels(), fresh);
  EXPECT_EQ(rig.game.CurrentColor, kBlue);

  GameRig down;
  StartGame(down, 2);
  Play(down, {kDown});
  EXPECT_EQ(down.game.CurrentColor, kBlue);
  EXPECT_EQ(down.game.CursorY1, TopEdge(6));
}

// Enter tries the cursor square; the box stays where it is, move made or refused.
TEST(PlayLoopKeys, EnterTriesTheCursorSquare) {
  GameRig rig;
  StartGame(rig, 2);
  rig.host.RecordPauses(true);
  // (5, 5) is occupied; (6, 4) brackets (6, 5) with (6, 6) for Blue.
  Play(rig, {kEnter, kRight, kUp, kEnter});
  ASSERT_EQ(rig.host.Pauses().size(), 1U);
  EXPECT_EQ(TextAt(rig.host.Pauses()[0].display, 10, 31, 9, kGreen), "OCCUPIED!");
  const Position after = {"..........", "..........", "..........", ".....B....",
                          "....BB....", "....RB....", "..........", "..........",
                          "..........", ".........."};
  EXPECT_EQ(ReadPosition(rig.screen.Shown()), after);
  EXPECT_EQ(CheckBoardInside(rig.screen.Shown(), after, 6, 4), "");
  EXPECT_EQ(rig.game.CurrentColor, kRed);
  EXPECT_EQ(rig.game.DiscCount, 5);
}

// In a one-player game a pass by Blue lets the computer move at the start of the
// next cycle, before that cycle's key is read.
TEST(PlayLoopKeys, PassInOnePlayerGameLetsTheComputerMove) {
  GameRig rig;
  StartGame(rig, 1);
  Play(rig, {Char('p')}, 2000 * kMs);
  EXPECT_EQ(rig.game.CurrentColor, kBlue);
  EXPECT_EQ(rig.game.DiscCount, 5);
  EXPECT_EQ(rig.game.CursorX1, 95);
  EXPECT_EQ(rig.game.CursorY1, 79);
}

// A key pressed while "  PASS!  " stands ends the pause and is left to the play loop:
// Esc then ends the program there, without a count.
TEST(PlayLoopKeys, EscDuringTheComputersPassEndsWithoutACount) {
  const Position blue_only = {"..........", "..........", "..........", "..........",
                              "....BB....", "....BB....", "..........", "..........",
                              "..........", ".........."};
  GameRig rig;
  StartGame(rig, 1);
  LayOut(rig, blue_only, kRed);
  rig.host.RecordPauses(true);
  const Moment start = rig.host.Now();
  rig.host.PressAt(start + 500 * kMs, kEsc);

  EXPECT_EQ(PlayLoop(rig.game), Step::kExitToSystem);

  // 250 attempts of 1 ms, the pause until the Esc, and the one poll that read it.
  ASSERT_EQ(rig.host.Pauses().size(), 1U);
  EXPECT_EQ(rig.host.Pauses()[0].began, start + 250 * kMs);
  EXPECT_EQ(rig.host.Now(), start + 501 * kMs);
  EXPECT_EQ(rig.game.CurrentColor, kBlue);
  EXPECT_EQ(PixelAt(rig.screen.Shown(), kIndicatorX, kIndicatorY), kBlue);
  EXPECT_TRUE(CellsBlank(rig.screen.Shown(), 9, 31, 10));
  EXPECT_TRUE(CellsBlank(rig.screen.Shown(), 8, 31, 10));  // no "FINAL"
  EXPECT_EQ(TextAt(rig.screen.Shown(), 20, 33, 1, kGreen), "P");  // the legend stays
}

}  // namespace
}  // namespace taverin::game::testing
