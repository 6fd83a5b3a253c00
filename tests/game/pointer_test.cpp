// Pointer presses as keys: taps on squares, on the legend and on the prompts, steered
// by the picture one key at a time; and how the layer asks the steering for keys.
#include "game/pointer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/key_texts.h"
#include "game/panel.h"
#include "game/play_loop.h"
#include "game_rig.h"

namespace taverin::game::testing {
namespace {

using screen::Steer;

constexpr Moment kLater = 10'000 * kMs;

// The centre pixel of square (column, row).
int CentreX(int column) { return LeftEdge(column) + kSquareWidth / 2; }
int CentreY(int row) { return TopEdge(row) + kSquareHeight / 2; }

// The centre pixel of a text cell.
int CellX(int column) { return (column - 1) * 8 + 4; }
int CellY(int row) { return (row - 1) * 8 + 4; }

struct TapCase {
  const char* name;
  int x;
  int y;
  // Expected after the tap: the position, the cursor's square, the side to move.
  Position position;
  int column;
  int row;
  int to_move;
};

void PrintTo(const TapCase& c, std::ostream* out) { *out << c.name; }

const Position kAfterBlueAtSevenFive = {
    "..........", "..........", "..........", "..........", "....BBB...",
    "....RB....", "..........", "..........", "..........", ".........."};

const TapCase kTapCases[] = {
    {"SquareTwoRightPlacesBluesDisc", CentreX(7), CentreY(5), kAfterBlueAtSevenFive, 7, 5, kRed},
    {"SquareEdgePixelBelongsToTheSquare", LeftEdge(7), TopEdge(5), kAfterBlueAtSevenFive, 7, 5,
     kRed},
    {"OccupiedSquareUnderTheBoxIsRefused", CentreX(5), CentreY(5), kStartPosition, 5, 5, kBlue},
    {"FarCornerWalksThereAndIsRefused", CentreX(1), CentreY(10), kStartPosition, 1, 10, kBlue},
    {"LastPixelOfTheBoard", kBoardRight - 1, kBoardBottom - 1, kStartPosition, 10, 10, kBlue},
    {"PassLegendPasses", CellX(kPassLegendCell.column + 4), CellY(kPassLegendCell.row),
     kStartPosition, 5, 5, kRed},
    {"OutsideTheBoardNothing", kBoardRight, CentreY(5), kStartPosition, 5, 5, kBlue},
    {"TitleNothing", CellX(kTitleCell.column), CellY(kTitleCell.row), kStartPosition, 5, 5,
     kBlue},
};

class Taps : public ::testing::TestWithParam<TapCase> {};

// The tap's keys reach the play loop as typed keys would; Q comes long after.
TEST_P(Taps, PlayAsTheKeysWould) {
  const TapCase& c = GetParam();
  GameRig rig;
  rig.screen.SetSteering(SteerPointer);
  StartGame(rig, 2);
  rig.screen.KeyInput().Point(c.x, c.y);
  rig.host.Type({Char('q')}, kLater);
  EXPECT_EQ(PlayLoop(rig.game), Step::kExitToSystem);
  EXPECT_EQ(ReadPosition(rig.screen.Shown()), c.position);
  EXPECT_EQ(rig.game.CursorX1, LeftEdge(c.column));
  EXPECT_EQ(rig.game.CursorY1, TopEdge(c.row));
  EXPECT_EQ(rig.game.CurrentColor, c.to_move);
}

INSTANTIATE_TEST_SUITE_P(Pointer, Taps, ::testing::ValuesIn(kTapCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The keys one tap gives, steering from the picture after each of them.
std::vector<std::string> WalkKeys(GameRig& rig, int x, int y) {
  std::vector<std::string> keys;
  for (int step = 0; step < 30; ++step) {
    const Steer steer = SteerPointer(rig.screen.Shown(), x, y);
    if (steer.kind == Steer::Kind::kDone || steer.kind == Steer::Kind::kHold) break;
    const std::string key = screen::KeyText(steer.press);
    keys.push_back(key == kLeftKey    ? "Left"
                   : key == kRightKey ? "Right"
                   : key == kUpKey    ? "Up"
                   : key == kDownKey  ? "Down"
                   : key == kEnterKey ? "Enter"
                                      : key);
    if (steer.kind == Steer::Kind::kLastPress) break;
    if (key == kLeftKey) CursorLeft(rig.game);
    if (key == kRightKey) CursorRight(rig.game);
    if (key == kUpKey) CursorUp(rig.game);
    if (key == kDownKey) CursorDown(rig.game);
  }
  return keys;
}

TEST(PointerWalk, ColumnsFirstThenRowsThenEnter) {
  GameRig rig;
  StartGame(rig, 2);
  EXPECT_EQ(WalkKeys(rig, CentreX(3), CentreY(8)),
            (std::vector<std::string>{"Left", "Left", "Down", "Down", "Down", "Enter"}));
  EXPECT_EQ(WalkKeys(rig, CentreX(10), CentreY(1)),
            (std::vector<std::string>{"Right", "Right", "Right", "Right", "Right", "Right", "Right",
                                      "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Enter"}));
}

// A walk fed blindly would go astray here: the computer points the cursor at random
// squares, and drops every key but Esc while its field shows.
TEST(PointerWalk, WaitsWhileTheComputerWorks) {
  GameRig rig;
  StartGame(rig, 1);
  PrintAt(rig.screen, kComputerCell, kYellow, "COMPUTING");
  EXPECT_EQ(SteerPointer(rig.screen.Shown(), CentreX(7), CentreY(5)).kind, Steer::Kind::kHold);
  PrintAt(rig.screen, kComputerCell, kCyan, "  PASS!  ");
  EXPECT_EQ(SteerPointer(rig.screen.Shown(), CentreX(7), CentreY(5)).kind, Steer::Kind::kHold);
  Erase(rig.screen, kComputerCell);
  EXPECT_EQ(SteerPointer(rig.screen.Shown(), CentreX(7), CentreY(5)).kind, Steer::Kind::kPress);
}

TEST(PointerWalk, NothingOnceTheFinalScoreTookTheLegendAway) {
  GameRig rig;
  StartGame(rig, 2);
  Erase(rig.screen, kPassLegendCell);
  EXPECT_EQ(SteerPointer(rig.screen.Shown(), CentreX(7), CentreY(5)).kind, Steer::Kind::kDone);
}

TEST(PointerPrompts, ThePlayerCountChoicesTypeTheirDigits) {
  GameRig rig;
  PrintAt(rig.screen, kChoiceOneCell, kWhite, "1. ONE");
  PrintAt(rig.screen, kChoiceTwoCell, kWhite, "2. TWO");
  const screen::Display& shown = rig.screen.Shown();
  const Steer one = SteerPointer(shown, CellX(kChoiceOneCell.column + 3), CellY(kChoiceOneCell.row));
  EXPECT_EQ(one.kind, Steer::Kind::kLastPress);
  EXPECT_EQ(screen::KeyText(one.press), "1");
  const Steer two = SteerPointer(shown, CellX(kChoiceTwoCell.column), CellY(kChoiceTwoCell.row));
  EXPECT_EQ(screen::KeyText(two.press), "2");
  // Beside the choice, or once it is erased, a tap is nothing.
  EXPECT_EQ(SteerPointer(shown, CellX(kChoiceTwoCell.column + 6), CellY(kChoiceTwoCell.row)).kind,
            Steer::Kind::kDone);
  Erase(rig.screen, kChoiceOneCell);
  EXPECT_EQ(SteerPointer(shown, CellX(kChoiceOneCell.column), CellY(kChoiceOneCell.row)).kind,
            Steer::Kind::kDone);
}

TEST(PointerPrompts, TheVideoChoicesOfTheStartScreenTypeTheirDigits) {
  FakeHost host;
  screen::Screen screen(host, screen::Adapter::kVga);
  screen.PrintLine("Select Video Type");
  screen.PrintLine("1. EGA");
  screen.PrintLine("2. VGA");
  EXPECT_EQ(screen::KeyText(SteerPointer(screen.Shown(), 600, CellY(2)).press), "1");
  EXPECT_EQ(screen::KeyText(SteerPointer(screen.Shown(), 3, CellY(3)).press), "2");
  EXPECT_EQ(SteerPointer(screen.Shown(), 3, CellY(1)).kind, Steer::Kind::kDone);
  EXPECT_EQ(SteerPointer(screen.Shown(), 3, CellY(25) + 8).kind, Steer::Kind::kDone);
}

// The layer: keys come from the steering only while the queue is empty, at most
// kMaxSteeredPresses of one pointer press, and a new press starts afresh.
TEST(LayerSteering, AsksOnlyWhenTheQueueIsEmptyAndStopsAtTheLimit) {
  FakeHost host;
  screen::Screen screen(host, screen::Adapter::kVga);
  host.Attach(screen.Shown(), screen.KeyInput());
  int asked = 0;
  screen.SetSteering([&asked](const screen::Display&, int x, int) {
    ++asked;
    return Steer{Steer::Kind::kPress, Char(static_cast<char>(x))};
  });
  host.Type({Char('z')});
  host.Type({Char('q')}, kLater);
  screen.PollKey();  // lets the first key fall due
  EXPECT_FALSE(screen.KeyInput().Point('a', 0));  // behind a queued key: nothing asked
  EXPECT_EQ(screen.PollKey(), "z");
  EXPECT_EQ(asked, 0);
  for (int i = 0; i < screen::Screen::kMaxSteeredPresses; ++i) ASSERT_EQ(screen.PollKey(), "a");
  EXPECT_EQ(screen.PollKey(), "");
  EXPECT_TRUE(screen.KeyInput().Point('b', 0));  // its first key queued at once
  EXPECT_EQ(screen.WaitKey(), "b");
  EXPECT_EQ(asked, screen::Screen::kMaxSteeredPresses + 1);
}

TEST(LayerSteering, HoldKeepsThePressAndDoneDropsIt) {
  FakeHost host;
  screen::Screen screen(host, screen::Adapter::kVga);
  host.Attach(screen.Shown(), screen.KeyInput());
  std::vector<Steer> answers = {Steer{Steer::Kind::kHold, {}},
                                Steer{Steer::Kind::kLastPress, Char('x')},
                                Steer{Steer::Kind::kPress, Char('y')}};
  std::size_t next = 0;
  screen.SetSteering([&](const screen::Display&, int, int) { return answers.at(next++); });
  host.Type({Char('q')}, kLater);
  // Asked at once: a hold queues nothing, so the press would end no wait.
  EXPECT_FALSE(screen.KeyInput().Point(1, 1));
  EXPECT_EQ(screen.PollKey(), "x");
  EXPECT_EQ(screen.PollKey(), "");  // the last press ended it: not asked again
  EXPECT_EQ(next, 2U);
}

}  // namespace
}  // namespace taverin::game::testing
