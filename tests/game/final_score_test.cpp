// FinalScore: the count read from the board, the result line and the replay prompt.
#include <gtest/gtest.h>

#include "game/final_score.h"
#include "support/game_rig.h"

namespace taverin::game::testing {
namespace {

// A position of `blue` Blue discs, then `red` Red ones, in reading order.
Position Filled(int blue, int red) {
  Position position;
  for (int i = 0; i < 100; ++i) {
    position[i / 10] += i < blue ? 'B' : i < blue + red ? 'R' : '.';
  }
  return position;
}

struct ScoreCase {
  const char* name;
  Position position;
  const char* blue;  // the count's cells from column 36, empty when never printed
  const char* red;
  const char* result;
};

void PrintTo(const ScoreCase& c, std::ostream* out) { *out << c.name; }

const ScoreCase kScoreCases[] = {
    {"BlueWinsFiftyOneToFortyNine", Filled(51, 49), " 51 ", " 49 ", "BLUE WINS!"},
    {"RedWinsFortyNineToFiftyOne", Filled(49, 51), " 49 ", " 51 ", "RED WINS!"},
    {"TieAtFifty", Filled(50, 50), " 50 ", " 50 ", "IT'S A TIE"},
    {"AllBlueLeavesRedWithoutANumber", Filled(100, 0), " 100 ", "", "BLUE WINS!"},
    {"EmptySquaresCountForNeither", Filled(0, 3), "", " 3 ", "RED WINS!"},
};

class FinalCount : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(FinalCount, ShowsBothCountsAndTheResult) {
  const ScoreCase& c = GetParam();
  GameRig rig;
  StartGame(rig, 2);
  LayOut(rig, c.position, kBlue);
  std::optional<screen::Display> prompt;
  rig.host.OnKeyWait([&] {
    if (!prompt) prompt = rig.screen.Shown();
  });
  rig.host.TypeText("n");

  EXPECT_EQ(FinalScore(rig.game), Step::kExitToSystem);

  ASSERT_TRUE(prompt);
  const screen::Display& d = *prompt;
  EXPECT_TRUE(CellsBlank(d, 20, 31, 10));  // the legend is gone
  EXPECT_TRUE(CellsBlank(d, 22, 31, 10));
  EXPECT_EQ(TextAt(d, 8, 33, 5, kGreen), "FINAL");
  EXPECT_EQ(TextAt(d, 10, 33, 5, kGreen), "SCORE");
  EXPECT_EQ(TextAt(d, 13, 31, 5, kBlue), "BLUE:");
  EXPECT_EQ(TextAt(d, 15, 31, 4, kRed), "RED:");
  const std::string blue = c.blue;
  const std::string red = c.red;
  EXPECT_EQ(TextAt(d, 13, 36, int(blue.size()), kWhite), blue);
  EXPECT_TRUE(CellsBlank(d, 13, 36 + int(blue.size()), 5 - int(blue.size())));
  EXPECT_EQ(TextAt(d, 15, 36, int(red.size()), kWhite), red);
  EXPECT_TRUE(CellsBlank(d, 15, 35 + int(red.size()), 6 - int(red.size())));
  const std::string result = c.result;
  EXPECT_EQ(TextAt(d, 19, 31, int(result.size()), kYellow), result);
  EXPECT_EQ(TextAt(d, 25, 1, 19, kYellow), "ANOTHER GAME [Y/N] ");
  EXPECT_TRUE(CellsBlank(d, 25, 20, 21));
  // The board and the cursor box stay as they were.
  EXPECT_EQ(ReadPosition(d), c.position);
  EXPECT_EQ(CheckBoardInside(d, c.position, 5, 5), "");
  EXPECT_EQ(TextAt(d, 2, 32, 7, kWhite), "TAVERIN");
}

INSTANTIATE_TEST_SUITE_P(FinalScore, FinalCount, ::testing::ValuesIn(kScoreCases),
                         [](const auto& info) { return std::string(info.param.name); });

// After Esc during the computer's turn its notice stays between the two heading words.
TEST(FinalCountAfterEsc, ComputingStaysBetweenFinalAndScore) {
  GameRig rig;
  StartGame(rig, 1);
  rig.screen.MoveTextCursor(9, 31);
  rig.screen.SetTextColor(kYellow);
  rig.screen.PrintLine("COMPUTING");
  rig.host.TypeText("N");
  EXPECT_EQ(FinalScore(rig.game), Step::kExitToSystem);
  EXPECT_EQ(TextAt(rig.screen.Shown(), 8, 33, 5, kGreen), "FINAL");
  EXPECT_EQ(TextAt(rig.screen.Shown(), 9, 31, 9, kYellow), "COMPUTING");
  EXPECT_EQ(TextAt(rig.screen.Shown(), 10, 33, 5, kGreen), "SCORE");
  EXPECT_EQ(TextAt(rig.screen.Shown(), 13, 36, 3, kWhite), " 2 ");
  EXPECT_EQ(TextAt(rig.screen.Shown(), 19, 31, 10, kYellow), "IT'S A TIE");
}

// Only Y, y, N and n answer; Y clears the screen for the next game.
TEST(ReplayPrompt, OnlyYesOrNoAnswer) {
  struct AnswerCase {
    const char* name;
    std::vector<KeyPress> keys;
    Step step;
  };
  const std::vector<KeyPress> ignored = {kEsc,  kEnter, Char('5'), kUp,
                                         kF1,   Char('q'), Char('x'), Char(' ')};
  const AnswerCase cases[] = {
      {"y", {Char('y')}, Step::kNewGame},      {"Y", {Char('Y')}, Step::kNewGame},
      {"n", {Char('n')}, Step::kExitToSystem}, {"N", {Char('N')}, Step::kExitToSystem},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "answer " << c.name);
    GameRig rig;
    StartGame(rig, 2);
    rig.host.Type(ignored);
    rig.host.Type(c.keys);
    rig.host.TypeText("n");  // after the answer: never read
    EXPECT_EQ(FinalScore(rig.game), c.step);
    const bool cleared = rig.screen.Shown().Pixels() == decltype(rig.screen.Shown().Pixels()){};
    EXPECT_EQ(cleared, c.step == Step::kNewGame);
    if (c.step == Step::kNewGame) {
      EXPECT_EQ(rig.screen.Shown().CursorRow(), 1);
      EXPECT_EQ(rig.screen.Shown().CursorColumn(), 1);
    }
  }
}

// A y typed during the count waits in the queue and is answered at once.
TEST(ReplayPrompt, EarlyAnswerIsTakenAtOnce) {
  GameRig rig;
  StartGame(rig, 2);
  rig.host.TypeText("xy");
  rig.host.Advance(10 * kMs);
  rig.screen.PollKey();  // deliver both keys; x is read
  ASSERT_EQ(ScreenProbe::WaitingKeys(rig.screen), 1);
  const int waits = rig.host.Waits();
  EXPECT_EQ(FinalScore(rig.game), Step::kNewGame);
  EXPECT_EQ(rig.host.Waits(), waits);
}

}  // namespace
}  // namespace taverin::game::testing
