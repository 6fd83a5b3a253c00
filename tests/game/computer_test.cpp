// ComputerTurn: random squares judged by TryMove, the pass after 250 refusals, and
// Esc during the turn. The squares it tries are predicted by a second screen layer on
// a headless host of its own that starts at the same moment, given the calls of each
// attempt.
#include <gtest/gtest.h>

#include <cmath>

#include "game/computer.h"
#include "game/key_texts.h"
#include "game/moves.h"
#include "support/game_rig.h"

namespace taverin::game::testing {
namespace {

struct Draw {
  int row;
  int column;
};

// The game's random source and clock, run beside it: each Next makes the calls of one
// attempt (a look at the keyboard, a reseed from the clock, a draw for the row, then
// one for the column) and gives the square that attempt draws.
class DrawPredictor {
 public:
  explicit DrawPredictor(Moment start) : host_(start), screen_(host_, screen::Adapter::kVga) {
    host_.Attach(screen_.Shown(), screen_.KeyInput());
  }

  Draw Next() {
    screen_.PollKey();
    screen_.Reseed(static_cast<double>(screen_.ClockSeconds()));
    const int row = SquareIndex();
    return {row, SquareIndex()};
  }

  // The random source's next fraction, to compare its state with the game's.
  float NextFraction() { return screen_.RandomFraction(); }

 private:
  int SquareIndex() {
    return static_cast<int>(std::floor(10.0 * static_cast<double>(screen_.RandomFraction()))) + 1;
  }

  GameHost host_;
  screen::Screen screen_;
};

// The squares of the 250 attempts of a turn that begins at `start`.
std::vector<Draw> PredictDraws(Moment start) {
  DrawPredictor predictor(start);
  std::vector<Draw> draws;
  for (int attempt = 1; attempt <= kComputerAttempts; ++attempt) draws.push_back(predictor.Next());
  return draws;
}

// The attempt (from 1) of the first legal draw, or 0 when none of the 250 is legal.
int FirstLegal(const std::vector<Draw>& draws, const Position& position) {
  for (std::size_t i = 0; i < draws.size(); ++i) {
    if (ReferenceMove(position, draws[i].column, draws[i].row, 'R')) return int(i) + 1;
  }
  return 0;
}

// Searches turn starts, a millisecond apart from `from`, for one whose first legal
// draw is attempt `wanted` (0: none).
Moment FindStart(Moment from, const Position& position, int wanted) {
  for (Moment start = from; start < from + 600'000 * kMs; start += kMs) {
    if (FirstLegal(PredictDraws(start), position) == wanted) return start;
  }
  ADD_FAILURE() << "no turn start found";
  return from;
}

// Only (3, 1) is legal for Red.
const Position kOneLegalSquare = {
    "RB........", "..........", "..........", "..........", "..........",
    "..........", "..........", "..........", "..........", ".........."};
const Position kBlueOnly = {
    "..........", "..........", "..........", "....BB....", "...BBBB...",
    "...BBBB...", "....BB....", "..........", "..........", ".........."};

struct TurnCase {
  const char* name;
  Position position;
  int first_legal;  // the attempt that moves; 0 for a pass; -1: wherever it falls
};

void PrintTo(const TurnCase& c, std::ostream* out) { *out << c.name; }

const TurnCase kTurnCases[] = {
    {"FirstDrawIsLegal", kStartPosition, 1},
    {"MovesOnTheFirstLegalDraw", kStartPosition, -1},
    {"TwoHundredFiftiethDrawIsLegal", kOneLegalSquare, 250},
    {"PassesAlthoughALegalSquareExists", kOneLegalSquare, 0},
    {"PassesWithoutALegalSquare", kBlueOnly, -1},
};

class ComputerTurnCase : public ::testing::TestWithParam<TurnCase> {};

TEST_P(ComputerTurnCase, TriesPredictedSquaresThenMovesOrPasses) {
  const TurnCase& c = GetParam();
  GameRig rig;
  StartGame(rig, 1);
  LayOut(rig, c.position, kRed);
  // Blue's cursor stands elsewhere than the squares tried.
  rig.game.CursorX1 = LeftEdge(7);
  rig.game.CursorY1 = TopEdge(8);
  Moment start = rig.host.Now();
  if (c.first_legal >= 0) {
    const Moment wanted = FindStart(start, c.position, c.first_legal);
    rig.host.Advance(wanted - start);
    start = wanted;
  }
  const std::vector<Draw> draws = PredictDraws(start);
  const int first_legal = FirstLegal(draws, c.position);
  const int attempts = first_legal == 0 ? kComputerAttempts : first_legal;

  // While the attempts run, "COMPUTING" stands and refused attempts draw nothing.
  std::optional<std::array<std::uint8_t, screen::kWidth * screen::kHeight>> at_first_poll;
  rig.host.OnPoll([&] {
    if (!at_first_poll) {
      at_first_poll = rig.screen.Shown().Pixels();
      EXPECT_EQ(TextAt(rig.screen.Shown(), 9, 31, 9, kYellow), "COMPUTING");
    }
    EXPECT_EQ(rig.screen.Shown().Pixels(), *at_first_poll) << "poll " << rig.host.Polls();
  });
  rig.host.RecordPauses(true);
  const int polls_before = rig.host.Polls();

  EXPECT_EQ(ComputerTurn(rig.game),
            first_legal == 0 ? TurnOutcome::kPassed : TurnOutcome::kMoved);

  EXPECT_EQ(rig.host.Polls() - polls_before, attempts);
  // The random source was drawn twice per attempt and no more: it stands where the
  // predictor's stands after as many attempts.
  DrawPredictor replay(start);
  for (int i = 0; i < attempts; ++i) replay.Next();
  EXPECT_EQ(rig.screen.RandomFraction(), replay.NextFraction());
  if (first_legal != 0) {
    const Draw& draw = draws[static_cast<std::size_t>(first_legal - 1)];
    EXPECT_EQ(ReadPosition(rig.screen.Shown()),
              *ReferenceMove(c.position, draw.column, draw.row, 'R'));
    EXPECT_EQ(rig.game.MoveMade, 1);
    EXPECT_EQ(rig.game.DiscCount, 5);
    EXPECT_TRUE(rig.host.Pauses().empty());
  } else {
    EXPECT_EQ(ReadPosition(rig.screen.Shown()), c.position);
    EXPECT_EQ(rig.game.MoveMade, -1);
    // "  PASS!  " stands for one second, 250 attempts of 1 ms after the turn began,
    // while the indicator is still Red.
    ASSERT_EQ(rig.host.Pauses().size(), 1U);
    const GameHost::PauseShot& pause = rig.host.Pauses()[0];
    EXPECT_EQ(pause.began, start + kComputerAttempts * kMs);
    EXPECT_EQ(pause.deadline, screen::NthTickAfter(pause.began, 18));
    EXPECT_EQ(TextAt(pause.display, 9, 31, 9, kCyan), "  PASS!  ");
    EXPECT_EQ(TextAt(pause.display, 9, 33, 5, kCyan), "PASS!");
    EXPECT_EQ(PixelAt(pause.display, kIndicatorX, kIndicatorY), kRed);
  }
  EXPECT_EQ(rig.game.CurrentColor, kBlue);
  EXPECT_EQ(rig.game.OtherColor, kRed);
  EXPECT_EQ(PixelAt(rig.screen.Shown(), kIndicatorX, kIndicatorY), kBlue);
  EXPECT_TRUE(CellsBlank(rig.screen.Shown(), 9, 31, 10));
  EXPECT_EQ(rig.game.CursorX1, LeftEdge(7));
  EXPECT_EQ(rig.game.CursorY1, TopEdge(8));
  // The cursor box was not touched.
  EXPECT_EQ(CheckBoardInside(rig.screen.Shown(), ReadPosition(rig.screen.Shown()), 5, 5), "");
}

INSTANTIATE_TEST_SUITE_P(Computer, ComputerTurnCase, ::testing::ValuesIn(kTurnCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Red's disc is the 100th: the turn ends at that attempt in the final count, with the
// message field cleared and no further attempt.
TEST(ComputerLastDisc, HundredthDiscEndsTheTurnInTheFinalCount) {
  Position position;
  for (int row = 0; row < 9; ++row) position[row] = "BRBRBRBRBR";
  position[9] = "RBBBBBBBB.";
  GameRig rig;
  StartGame(rig, 1);
  LayOut(rig, position, kRed);
  rig.game.DiscCount = 99;
  Moment start = rig.host.Now();
  int attempts = 0;
  while ((attempts = FirstLegal(PredictDraws(start), position)) == 0) start += kMs;
  rig.host.Advance(start - rig.host.Now());
  const int polls_before = rig.host.Polls();

  EXPECT_EQ(ComputerTurn(rig.game), TurnOutcome::kBoardFull);

  EXPECT_EQ(rig.host.Polls() - polls_before, attempts);
  EXPECT_EQ(rig.game.DiscCount, 100);
  EXPECT_EQ(ReadPosition(rig.screen.Shown()), *ReferenceMove(position, 10, 10, 'R'));
  EXPECT_EQ(rig.game.CurrentColor, kBlue);
  EXPECT_EQ(PixelAt(rig.screen.Shown(), kIndicatorX, kIndicatorY), kBlue);
  EXPECT_TRUE(CellsBlank(rig.screen.Shown(), 9, 31, 10));
}

// Esc is read at the start of an attempt, one waiting key per attempt; the turn ends
// at once for the final count, "COMPUTING" stays, and later keys stay queued.
TEST(ComputerEsc, EndsTheTurnForTheFinalCount) {
  struct EscCase {
    const char* name;
    std::vector<KeyPress> queued;  // pressed before the turn
    Moment esc_after;              // 0: Esc is among the queued keys
    int polls;
  };
  const EscCase cases[] = {
      {"EscQueuedBehindThreeKeys", {Char('a'), kUp, kEnter, kEsc, Char('b')}, 0, 4},
      {"EscPressedAfterAHundredAttempts", {}, 100 * kMs, 101},
  };
  for (const EscCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameRig rig;
    StartGame(rig, 1);
    LayOut(rig, kBlueOnly, kRed);
    rig.host.Type(c.queued);
    rig.host.Advance(10 * kMs);
    const Moment start = rig.host.Now();
    if (c.esc_after != 0) rig.host.PressAt(start + c.esc_after, kEsc);
    const int polls_before = rig.host.Polls();

    EXPECT_EQ(ComputerTurn(rig.game), TurnOutcome::kEscPressed);

    EXPECT_EQ(rig.host.Polls() - polls_before, c.polls);
    EXPECT_EQ(rig.game.LastKey, kEscKey);
    EXPECT_EQ(TextAt(rig.screen.Shown(), 9, 31, 9, kYellow), "COMPUTING");
    EXPECT_EQ(ScreenProbe::WaitingKeys(rig.screen), c.esc_after == 0 ? 1 : 0);
    EXPECT_EQ(rig.game.CurrentColor, kRed);
  }
}

}  // namespace
}  // namespace taverin::game::testing
