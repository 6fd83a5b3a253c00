// TryMove: the target test, the eight scans and their flips, the new disc, the turn,
// and the messages of refused moves.
#include <gtest/gtest.h>

#include "game/key_texts.h"
#include "game/moves.h"
#include "support/game_rig.h"

namespace taverin::game::testing {
namespace {

// Columns and rows count from 1, the column first as in ReferenceMove. Only CursorX1 and CursorY1
// are set; CursorX2 and CursorY2 keep what the setup gave them, which LegalMove relies on when it
// checks them after the move.
void AimAt(Game& game, int column, int row) {
  // Like the computer, aim TryMove at a square without moving the cursor box.
  game.CursorX1 = LeftEdge(column);
  game.CursorY1 = TopEdge(row);
}

// One legal move: `before` and `after` list the rows from top to bottom, with B, R and a dot for
// an empty square. Strings index from 0 but column and row from 1, so row 5, column 5 is
// before[4][4].
struct LegalCase {
  const char* name;
  Position before;
  char mover;
  int column;
  int row;
  Position after;
};

void PrintTo(const LegalCase& c, std::ostream* out) { *out << c.name; }

// In the first case Blue plays column 5, row 5. Row 5 turns columns 3 and 4 on the left and 6 to 8
// on the right, up-left turns one disc and down-right two, eight in all. The two Red discs
// straight below stay, because the line ends on an empty square.
const LegalCase kLegalCases[] = {
    {"FlipsInSeveralDirectionsAtOnce",
     {"..........", "..........", "..B.......", "...R.B....", ".BRR.RRRB.",
      "....RR....", "....R.R...", ".......B..", "..........", ".........."},
     'B', 5, 5,
     {"..........", "..........", "..B.......", "...B.B....", ".BBBBBBBB.",
      "....RB....", "....R.B...", ".......B..", "..........", ".........."}},
    {"LineToTheEdgeWithoutOwnDiscStays",
     {"..........", "...RRRRRRR", "..R.......", "..B.......", "..........",
      "..........", "..........", "..........", "..........", ".........."},
     'B', 3, 2,
     {"..........", "..BRRRRRRR", "..B.......", "..B.......", "..........",
      "..........", "..........", "..........", "..........", ".........."}},
    {"OwnDiscOnTheEdgeBracketsAFullRow",
     {"..........", "..........", "..........", "..........", "..........",
      "..........", ".RRRRRRRRB", "..........", "..........", ".........."},
     'B', 1, 7,
     {"..........", "..........", "..........", "..........", "..........",
      "..........", "BBBBBBBBBB", "..........", "..........", ".........."}},
    {"CornerMoveFlipsRightDownAndDownRight",
     {".BR.......", "BB........", "B.B.......", "R..B......", "....R.....",
      "..........", "..........", "..........", "..........", ".........."},
     'R', 1, 1,
     {"RRR.......", "RR........", "R.R.......", "R..R......", "....R.....",
      "..........", "..........", "..........", "..........", ".........."}},
    {"OnlyTheLastScanUpRightBrackets",
     {"..........", "..........", "..........", "..........", "..........",
      "..........", ".........B", "........R.", "........RR", ".........."},
     'B', 8, 9,
     {"..........", "..........", "..........", "..........", "..........",
      "..........", ".........B", "........B.", ".......BRR", ".........."}},
    {"RedMovesInColumnTen",
     {"..........", "..........", "........R.", "........B.", "......RBB.",
      "........B.", "........R.", "..........", "..........", ".........."},
     'R', 10, 5,
     {"..........", "..........", "........R.", "........B.", "......RRRR",
      "........B.", "........R.", "..........", "..........", ".........."}},
};

class LegalMove : public ::testing::TestWithParam<LegalCase> {};

// Runs TryMove on a laid-out position and checks the game's fields first, then the board, then
// every pixel against a second rig.
TEST_P(LegalMove, FlipsPlacesCountsAndPassesTheTurn) {
  const LegalCase& c = GetParam();
  // The independent judge agrees with the table.
  ASSERT_EQ(ReferenceMove(c.before, c.column, c.row, c.mover), c.after);

  const int mover = c.mover == 'B' ? kBlue : kRed;
  const int next = c.mover == 'B' ? kRed : kBlue;
  GameRig rig;
  StartGame(rig, 2);
  LayOut(rig, c.before, mover);
  // The game keeps its own tally, which LayOut leaves alone, so it has to be set to match the
  // position.
  rig.game.DiscCount = Discs(c.before);
  // A known key is stored so that the check below can show that TryMove leaves LastKey alone.
  rig.game.LastKey = kEnterKey;
  AimAt(rig.game, c.column, c.row);
  const Moment before = rig.host.Now();

  EXPECT_EQ(TryMove(rig.game), MoveOutcome::kMade);

  EXPECT_EQ(rig.game.MoveMade, 1);
  // Turned discs change colour but not the tally, so a move adds exactly one however many it
  // flips.
  EXPECT_EQ(rig.game.DiscCount, Discs(c.before) + 1);
  EXPECT_EQ(rig.game.CurrentColor, next);
  EXPECT_EQ(rig.game.OtherColor, mover);
  EXPECT_EQ(rig.game.CursorX1, LeftEdge(c.column));
  EXPECT_EQ(rig.game.CursorY1, TopEdge(c.row));
  EXPECT_EQ(rig.game.CursorX2, 115);
  EXPECT_EQ(rig.game.CursorY2, 95);
  EXPECT_EQ(rig.game.LastKey, kEnterKey);
  EXPECT_EQ(rig.host.Now(), before);  // a move made holds no pause

  EXPECT_EQ(ReadPosition(rig.screen.Shown()), c.after);
  // The cursor box is still expected at column 5, row 5, whatever square was aimed at.
  EXPECT_EQ(CheckBoardInside(rig.screen.Shown(), c.after, 5, 5), "");
  // The whole screen, indicator and panel included, is that of the position laid out
  // directly with the other side to move.
  GameRig reference;
  StartGame(reference, 2);
  LayOut(reference, c.after, next);
  // Comparing whole screens also catches stray drawing outside the squares that ReadPosition
  // reads.
  EXPECT_EQ(rig.screen.Shown().Pixels(), reference.screen.Shown().Pixels());
}

INSTANTIATE_TEST_SUITE_P(Moves, LegalMove, ::testing::ValuesIn(kLegalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// No direction brackets here: Red then an empty square then Blue to the right, an
// empty neighbour to the left, an own neighbour below, a line to the edge above,
// and a line ending on an empty square down-right.
const Position kNothingBracketed = {
    "....R.....", "....R.....", ".BR..R.B..", "....BR....", "......R...",
    "..........", "..........", "..........", "..........", ".........."};

// One refused move. `refusal` is both the expected outcome and what selects the square to aim at;
// `reported` tells whether a message and its pause are expected.
struct RefusedCase {
  const char* name;
  MoveOutcome refusal;  // kOccupied or kIllegal
  int mover;
  int players;
  bool reported;
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

// Only Red in a one-player game is refused silently. That is the computer's side, which may be
// refused up to 250 times in a turn, so a pause for each would stall the game.
const RefusedCase kRefusedCases[] = {
    {"OccupiedBlueOnePlayer", MoveOutcome::kOccupied, kBlue, 1, true},
    {"OccupiedRedTwoPlayers", MoveOutcome::kOccupied, kRed, 2, true},
    {"OccupiedComputer", MoveOutcome::kOccupied, kRed, 1, false},
    {"IllegalBlueOnePlayer", MoveOutcome::kIllegal, kBlue, 1, true},
    {"IllegalRedTwoPlayers", MoveOutcome::kIllegal, kRed, 2, true},
    {"IllegalComputer", MoveOutcome::kIllegal, kRed, 1, false},
};

class RefusedMove : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedMove, ChangesNothingAndReportsOnlyAPersonsMove) {
  const RefusedCase& c = GetParam();
  // Column 5, row 3 is the empty square used for the illegal cases. It is illegal for Red as well:
  // the only Blue neighbour, just below, has an empty square beyond it.
  ASSERT_FALSE(ReferenceMove(kNothingBracketed, 5, 3, 'B'));
  GameRig rig;
  StartGame(rig, c.players);
  LayOut(rig, kNothingBracketed, c.mover);
  rig.game.DiscCount = Discs(kNothingBracketed);
  if (c.refusal == MoveOutcome::kOccupied) {
    // Column 5, row 4 holds a Blue disc, so it is occupied for either mover.
    AimAt(rig.game, 5, 4);
  } else {
    AimAt(rig.game, 5, 3);
  }
  // The message is already erased when TryMove returns, so its text can only be checked in the
  // copy of the screen taken as the pause begins.
  rig.host.RecordPauses(true);
  const auto before = rig.screen.Shown().Pixels();
  const Moment began = rig.host.Now();

  EXPECT_EQ(TryMove(rig.game), c.refusal);

  // A refusal sets -1, where a move made sets 1.
  EXPECT_EQ(rig.game.MoveMade, -1);
  EXPECT_EQ(rig.game.DiscCount, Discs(kNothingBracketed));
  EXPECT_EQ(rig.game.CurrentColor, c.mover);
  EXPECT_EQ(rig.screen.Shown().Pixels(), before);  // the message, if any, is erased again
  if (!c.reported) {
    EXPECT_TRUE(rig.host.Pauses().empty());
    EXPECT_EQ(rig.host.Now(), began);
    return;
  }
  // An assertion, because the next line indexes the first pause.
  ASSERT_EQ(rig.host.Pauses().size(), 1U);
  const GameHost::PauseShot& pause = rig.host.Pauses()[0];
  // One second is 18 clock ticks.
  EXPECT_EQ(pause.deadline, screen::NthTickAfter(began, 18));
  // No key was pressed, so the pause runs its full length.
  EXPECT_EQ(rig.host.Now(), pause.deadline);
  if (c.refusal == MoveOutcome::kOccupied) {
    EXPECT_EQ(TextAt(pause.display, 10, 31, 9, kGreen), "OCCUPIED!");
    // The two messages use different rows: OCCUPIED! stands on row 10 alone, ILLEGAL MOVE! on rows
    // 9 and 11. Each branch checks that the row the other message would use is blank.
    EXPECT_TRUE(CellsBlank(pause.display, 9, 31, 10));
  } else {
    EXPECT_EQ(TextAt(pause.display, 9, 32, 7, kYellow), "ILLEGAL");
    EXPECT_EQ(TextAt(pause.display, 11, 33, 5, kYellow), "MOVE!");
    EXPECT_TRUE(CellsBlank(pause.display, 10, 31, 10));
  }
}

INSTANTIATE_TEST_SUITE_P(Moves, RefusedMove, ::testing::ValuesIn(kRefusedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A key pressed while a message stands ends the pause at once and stays queued.
TEST(MessagePause, KeyEndsItEarlyAndStaysQueued) {
  GameRig rig;
  StartGame(rig, 2);
  // Column 5, row 5 holds a disc in the opening position, so the move is refused as occupied and,
  // with two players, reported.
  AimAt(rig.game, 5, 5);
  // 100 ms falls well inside the 18 ticks of the pause.
  rig.host.PressAt(rig.host.Now() + 100 * kMs, Char('x'));
  const auto before = rig.screen.Shown().Pixels();
  const Moment began = rig.host.Now();

  TryMove(rig.game);

  EXPECT_EQ(rig.host.Now(), began + 100 * kMs);
  EXPECT_EQ(ScreenProbe::WaitingKeys(rig.screen), 1);
  // The message is erased even when a key cuts the pause short.
  EXPECT_EQ(rig.screen.Shown().Pixels(), before);
}

// The 99th disc returns as any move; the 100th clears row 9 from column 31, where
// the computer's notice stands, and ends the game.
TEST(LastDisc, HundredthDiscHandsOverToTheFinalScore) {
  for (const int discs_before : {98, 99}) {
    SCOPED_TRACE(::testing::Message() << discs_before << " discs before the move");
    Position position;
    for (int row = 0; row < 9; ++row) position[row] = "BRBRBRBRBR";
    // Red closes the bottom row from its disc in column 1. With 99 discs it plays column 10 and
    // turns columns 2 to 9, plus one disc up-left; with 98 it plays column 9 and turns columns 2
    // to 8.
    position[9] = discs_before == 99 ? "RBBBBBBBB." : "RBBBBBBB..";
    const int column = discs_before == 99 ? 10 : 9;
    const auto after = ReferenceMove(position, column, 10, 'R');
    // The result is dereferenced further down, so an illegal setup must stop the test here.
    ASSERT_TRUE(after);

    GameRig rig;
    StartGame(rig, 1);
    LayOut(rig, position, kRed);
    rig.game.DiscCount = discs_before;
    // TryMove is called without ComputerTurn, so the test prints the notice itself.
    rig.screen.MoveTextCursor(9, 31);
    rig.screen.SetTextColor(kYellow);
    rig.screen.PrintLine("COMPUTING");
    AimAt(rig.game, column, 10);

    const MoveOutcome outcome = TryMove(rig.game);

    EXPECT_EQ(rig.game.DiscCount, discs_before + 1);
    EXPECT_EQ(ReadPosition(rig.screen.Shown()), *after);
    // The turn and the indicator pass to Blue even when the last disc ends the game.
    EXPECT_EQ(rig.game.CurrentColor, kBlue);
    EXPECT_EQ(PixelAt(rig.screen.Shown(), kIndicatorX, kIndicatorY), kBlue);
    if (discs_before == 99) {
      EXPECT_EQ(outcome, MoveOutcome::kBoardFull);
      EXPECT_TRUE(CellsBlank(rig.screen.Shown(), 9, 31, 9));
    } else {
      EXPECT_EQ(outcome, MoveOutcome::kMade);
      EXPECT_EQ(TextAt(rig.screen.Shown(), 9, 31, 9, kYellow), "COMPUTING");
    }
  }
}

}  // namespace
}  // namespace taverin::game::testing
