// Pointer presses as keys: taps on squares, on the legends and on the prompts, turned
// into keys by the picture one key at a time, a double tap that makes one move; and how
// the layer asks the pointer keys for keys.
#include "game/pointer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/final_score.h"
#include "game/key_texts.h"
#include "game/panel.h"
#include "game/play_loop.h"
#include "support/game_rig.h"

namespace taverin::game::testing {
namespace {

using screen::PointerKey;
using taverin::testing::RowText;

constexpr Moment kLater = 10'000 * kMs;

// A press of the mouse at pixel (x, y) of the picture.
screen::PointerPress At(int x, int y) { return screen::PointerPress{.x = x, .y = y}; }

// A tap there on a touch screen whose picture pixels are `size` CSS pixels wide (and
// 1.2 times as tall).
screen::PointerPress Tap(int x, int y, float size) {
  return screen::PointerPress{x, y, screen::PointerPress::Device::kTouch, size, size * 1.2F};
}

// The first key of a fresh PointerKeys, which remembers no Enter.
PointerKey FirstKey(const screen::Display& display, int x, int y) {
  return PointerKeys{}(display, At(x, y), 0);
}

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
    {"PassLegendLastCell", CellX(kPassLegendCell.column + 5), CellY(kPassLegendCell.row),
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
  rig.screen.SetPointerKeys(PointerKeys{});
  StartGame(rig, 2);
  rig.screen.KeyInput().PressPointer(At(c.x, c.y));
  rig.host.Type({Char('q')}, kLater);
  EXPECT_EQ(PlayLoop(rig.game), Step::kExitToSystem);
  EXPECT_EQ(ReadPosition(rig.screen.Shown()), c.position);
  EXPECT_EQ(rig.game.CursorX1, LeftEdge(c.column));
  EXPECT_EQ(rig.game.CursorY1, TopEdge(c.row));
  EXPECT_EQ(rig.game.CurrentColor, c.to_move);
}

INSTANTIATE_TEST_SUITE_P(Pointer, Taps, ::testing::ValuesIn(kTapCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Hands `press` over once the clock has reached `at`. The rig's host skips idle polls to
// the next key, so a key that the play loop drops (Z) is typed then to stop there.
void PointAt(GameRig& rig, Moment at, screen::PointerPress press) {
  rig.host.PressAt(at, Char('z'));
  rig.host.OnPoll([&rig, at, press, sent = false]() mutable {
    if (sent || rig.host.Now() < at) return;
    sent = true;
    rig.screen.KeyInput().PressPointer(press);
  });
}
void PointAt(GameRig& rig, Moment at, int x, int y) { PointAt(rig, at, At(x, y)); }

// A press of the "Q"uit legend asks to be confirmed; only a confirmed one presses Q.
TEST(Pointer, QuitLegendEndsTheProgramOnceConfirmed) {
  GameRig rig;
  rig.screen.SetPointerKeys(PointerKeys{});
  StartGame(rig, 2);
  const int x = CellX(kQuitLegendCell.column + 1);
  const int y = CellY(kQuitLegendCell.row);
  EXPECT_FALSE(rig.screen.KeyInput().PressPointer(At(x, y)));
  EXPECT_EQ(rig.host.Asked(), 1);
  screen::PointerPress confirmed = At(x, y);
  confirmed.confirmed = true;
  PointAt(rig, rig.host.Now() + 20 * kMs, confirmed);
  rig.host.Type({Char('y')}, kLater);
  EXPECT_EQ(PlayLoop(rig.game), Step::kExitToSystem);
  EXPECT_TRUE(rig.host.KeysLeft());  // the confirmed Q ended it, long before the y was due
  EXPECT_EQ(rig.host.Asked(), 1);
  EXPECT_EQ(ReadPosition(rig.screen.Shown()), kStartPosition);
}

// What one run of the play loop left: the position, the cursor's square, the side to
// move, and the panel's message rows at every pause (a refused move's message stands
// through one).
struct Played {
  Position position;
  int cursor_x;
  int cursor_y;
  int to_move;
  std::vector<std::string> paused_messages;
  bool operator==(const Played&) const = default;
};

void PrintTo(const Played& p, std::ostream* out) {
  for (const std::string& row : p.position) *out << row << '/';
  *out << " cursor " << p.cursor_x << ',' << p.cursor_y << " to move " << p.to_move;
  for (const std::string& message : p.paused_messages) *out << " [" << message << ']';
}

// Hands `press` over at the play loop's start and, when `again_after` is set, again that
// much later; Q comes long after.
Played PlayPresses(int players, screen::PointerPress press, std::optional<Moment> again_after) {
  GameRig rig;
  rig.screen.SetPointerKeys(PointerKeys{});
  StartGame(rig, players);
  rig.host.RecordPauses(true);
  const Moment start = rig.host.Now();
  if (again_after) {
    PointAt(rig, start + *again_after, press);
  } else {
    rig.host.PressAt(start + 1, Char('z'));  // the same keys as with a second press
  }
  rig.screen.KeyInput().PressPointer(press);
  rig.host.Type({Char('q')}, kLater);
  EXPECT_EQ(PlayLoop(rig.game), Step::kExitToSystem);
  Played played{ReadPosition(rig.screen.Shown()), rig.game.CursorX1, rig.game.CursorY1,
                rig.game.CurrentColor, {}};
  for (const auto& pause : rig.host.Pauses()) {
    played.paused_messages.push_back(RowText(pause.display, kIllegalCell.row) + '|' +
                                     RowText(pause.display, kOccupiedCell.row) + '|' +
                                     RowText(pause.display, kMoveCell.row));
  }
  return played;
}

// Clicks (x, y) once or twice.
Played PlayTaps(int players, int x, int y, std::optional<Moment> again_after) {
  return PlayPresses(players, At(x, y), again_after);
}

// A double click or tap: the second press comes during the walk, right after its
// Enter, or while the computer answers; it gives exactly what one press gives, one
// move and never "OCCUPIED!" (nor a second "ILLEGAL MOVE!").
TEST(PointerDoubleTap, GivesWhatOneTapGives) {
  struct Target {
    int column;
    int row;
    bool legal;  // for Blue
  };
  for (const Target& target : {Target{7, 5, true}, Target{7, 6, false}}) {
    for (const int players : {1, 2}) {
      const int x = CentreX(target.column);
      const int y = CentreY(target.row);
      const Played once = PlayTaps(players, x, y, std::nullopt);
      for (const int ms : {1, 2, 3, 4, 5, 8, 30, 400}) {
        SCOPED_TRACE(std::string(target.legal ? "legal" : "illegal") + ", players " +
                     std::to_string(players) + ", again after " + std::to_string(ms) + " ms");
        const Played twice = PlayTaps(players, x, y, ms * kMs);
        EXPECT_EQ(twice, once);
        for (const std::string& message : twice.paused_messages) {
          EXPECT_EQ(message.find("OCCUPIED!"), std::string::npos) << message;
        }
      }
      // One tap's own outcome: Blue's disc (and the computer's answer), or one refusal.
      if (target.legal) {
        if (players == 2) {
          EXPECT_EQ(once.position, kAfterBlueAtSevenFive);
        }
        EXPECT_EQ(Discs(once.position), players == 2 ? 5 : 6);
        EXPECT_TRUE(once.paused_messages.empty());
      } else {
        EXPECT_EQ(once.position, kStartPosition);
        ASSERT_EQ(once.paused_messages.size(), 1U);
        EXPECT_NE(once.paused_messages[0].find("ILLEGAL"), std::string::npos);
      }
    }
  }
}

// What the last Enter remembers lasts only while nothing changed: here Blue's tap on
// (7, 6) is refused, Blue passes by the keyboard, and Red's tap on the same square,
// the box still on it, plays there.
TEST(PointerDoubleTap, TheSameSquareAfterATurnChangePlays) {
  GameRig rig;
  rig.screen.SetPointerKeys(PointerKeys{});
  StartGame(rig, 2);
  const Moment start = rig.host.Now();
  rig.screen.KeyInput().PressPointer(At(CentreX(7), CentreY(6)));
  rig.host.PressAt(start + 20 * kMs, Char('p'));
  PointAt(rig, start + 40 * kMs, CentreX(7), CentreY(6));
  rig.host.Type({Char('q')}, kLater);
  EXPECT_EQ(PlayLoop(rig.game), Step::kExitToSystem);
  const Position after_red = {
      "..........", "..........", "..........", "..........", "....BR....",
      "....RRR...", "..........", "..........", "..........", ".........."};
  EXPECT_EQ(ReadPosition(rig.screen.Shown()), after_red);
  EXPECT_EQ(rig.game.CurrentColor, kBlue);
}

// On a touch screen whose squares are smaller than a fingertip, a tap on a square only
// walks the box there and a second tap places, during the walk or after it: a tap meant
// for the neighbour plays nothing, and a double tap plays what one click plays. On
// squares as big as a fingertip one tap places.
TEST(PointerTouch, OnSmallSquaresTheFirstTapWalksAndTheSecondPlaces) {
  constexpr float kSmall = 1.2F;  // squares of 24 by 19 CSS pixels, a phone held upright
  constexpr float kBig = 2.5F;    // 50 by 60
  for (const bool legal : {true, false}) {
    SCOPED_TRACE(legal ? "legal" : "illegal");
    const int x = CentreX(7);
    const int y = CentreY(legal ? 5 : 6);
    const Played clicked = PlayTaps(2, x, y, std::nullopt);
    const Played walked = PlayPresses(2, Tap(x, y, kSmall), std::nullopt);
    EXPECT_EQ(walked.position, kStartPosition);
    EXPECT_EQ(walked.cursor_x, LeftEdge(7));
    EXPECT_EQ(walked.cursor_y, TopEdge(legal ? 5 : 6));
    EXPECT_EQ(walked.to_move, kBlue);
    EXPECT_TRUE(walked.paused_messages.empty());
    for (const int ms : {1, 2, 3, 5, 30, 400}) {
      SCOPED_TRACE("again after " + std::to_string(ms) + " ms");
      EXPECT_EQ(PlayPresses(2, Tap(x, y, kSmall), ms * kMs), clicked);
      // Against the computer, which answers a move at once: the same one move of Blue.
      const Played against = PlayPresses(1, Tap(x, y, kSmall), ms * kMs);
      EXPECT_EQ(Discs(against.position), legal ? 6 : 4);
      EXPECT_EQ(against.paused_messages.size(), legal ? 0U : 1U);
    }
    EXPECT_EQ(PlayPresses(2, Tap(x, y, kBig), std::nullopt), clicked);
  }
}

// A tap that walked toward one square, then one on another: the second only walks.
TEST(PointerTouch, ATapOnAnotherSquareOnlyWalksAgain) {
  GameRig rig;
  rig.screen.SetPointerKeys(PointerKeys{});
  StartGame(rig, 2);
  rig.screen.KeyInput().PressPointer(Tap(CentreX(7), CentreY(5), 1.2F));
  PointAt(rig, rig.host.Now() + 2 * kMs, Tap(CentreX(4), CentreY(5), 1.2F));
  rig.host.Type({Char('q')}, kLater);
  EXPECT_EQ(PlayLoop(rig.game), Step::kExitToSystem);
  EXPECT_EQ(ReadPosition(rig.screen.Shown()), kStartPosition);
  EXPECT_EQ(rig.game.CursorX1, LeftEdge(4));
}

// The keys one tap gives, each from the picture after the last.
std::vector<std::string> WalkKeys(GameRig& rig, int x, int y) {
  std::vector<std::string> keys;
  PointerKeys pointer_keys;
  for (int step = 0; step < 30; ++step) {
    const PointerKey next = pointer_keys(rig.screen.Shown(), At(x, y), step);
    if (next.kind == PointerKey::Kind::kDone || next.kind == PointerKey::Kind::kHold) break;
    const std::string key = screen::KeyText(next.press);
    keys.push_back(key == kLeftKey    ? "Left"
                   : key == kRightKey ? "Right"
                   : key == kUpKey    ? "Up"
                   : key == kDownKey  ? "Down"
                   : key == kEnterKey ? "Enter"
                                      : key);
    if (next.kind == PointerKey::Kind::kLastPress) break;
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
  EXPECT_EQ(FirstKey(rig.screen.Shown(), CentreX(7), CentreY(5)).kind, PointerKey::Kind::kHold);
  PrintAt(rig.screen, kComputerCell, kCyan, "  PASS!  ");
  EXPECT_EQ(FirstKey(rig.screen.Shown(), CentreX(7), CentreY(5)).kind, PointerKey::Kind::kHold);
  Erase(rig.screen, kComputerCell);
  EXPECT_EQ(FirstKey(rig.screen.Shown(), CentreX(7), CentreY(5)).kind, PointerKey::Kind::kPress);
}

TEST(PointerWalk, NothingOnceTheFinalScoreTookTheLegendAway) {
  GameRig rig;
  StartGame(rig, 2);
  Erase(rig.screen, kPassLegendCell);
  EXPECT_EQ(FirstKey(rig.screen.Shown(), CentreX(7), CentreY(5)).kind, PointerKey::Kind::kDone);
}

TEST(PointerPrompts, ThePlayerCountChoicesTypeTheirDigits) {
  GameRig rig;
  PrintAt(rig.screen, kChoiceOneCell, kWhite, "1. ONE");
  PrintAt(rig.screen, kChoiceTwoCell, kWhite, "2. TWO");
  const screen::Display& shown = rig.screen.Shown();
  const PointerKey one =
      FirstKey(shown, CellX(kChoiceOneCell.column + 3), CellY(kChoiceOneCell.row));
  EXPECT_EQ(one.kind, PointerKey::Kind::kLastPress);
  EXPECT_EQ(screen::KeyText(one.press), "1");
  const PointerKey two = FirstKey(shown, CellX(kChoiceTwoCell.column), CellY(kChoiceTwoCell.row));
  EXPECT_EQ(screen::KeyText(two.press), "2");
  // Beside the choice, or once it is erased, a tap is nothing.
  EXPECT_EQ(FirstKey(shown, CellX(kChoiceTwoCell.column + 6), CellY(kChoiceTwoCell.row)).kind,
            PointerKey::Kind::kDone);
  Erase(rig.screen, kChoiceOneCell);
  EXPECT_EQ(FirstKey(shown, CellX(kChoiceOneCell.column), CellY(kChoiceOneCell.row)).kind,
            PointerKey::Kind::kDone);
}

TEST(PointerPrompts, TheVideoChoicesOfTheStartScreenTypeTheirDigits) {
  GameHost host;
  screen::Screen screen(host, screen::Adapter::kVga);
  screen.PrintLine("Select Video Type");
  screen.PrintLine("1. EGA");
  screen.PrintLine("2. VGA");
  EXPECT_EQ(screen::KeyText(FirstKey(screen.Shown(), 600, CellY(2)).press), "1");
  EXPECT_EQ(screen::KeyText(FirstKey(screen.Shown(), 3, CellY(3)).press), "2");
  EXPECT_EQ(FirstKey(screen.Shown(), 3, CellY(1)).kind, PointerKey::Kind::kDone);
  EXPECT_EQ(FirstKey(screen.Shown(), 3, CellY(25) + 8).kind, PointerKey::Kind::kDone);
}

// The replay prompt's "[Y" and "N]" answer it, while it shows.
TEST(PointerPrompts, TheReplayPromptsYAndNAnswerIt) {
  GameRig rig;
  const screen::Display& shown = rig.screen.Shown();
  const int row = CellY(kReplayCell.row);
  EXPECT_EQ(FirstKey(shown, CellX(15), row).kind, PointerKey::Kind::kDone);
  MoveTo(rig.screen, kReplayCell);
  rig.screen.PrintInline("ANOTHER GAME [Y/N] ");
  struct Answer {
    int column;
    const char* key;
  };
  for (const Answer& answer : {Answer{14, "y"}, Answer{15, "y"}, Answer{17, "n"}, Answer{18, "n"}}) {
    const PointerKey next = FirstKey(shown, CellX(answer.column), row);
    EXPECT_EQ(next.kind, PointerKey::Kind::kLastPress) << answer.column;
    EXPECT_EQ(screen::KeyText(next.press), answer.key) << answer.column;
  }
  for (const int column : {13, 16, 19}) {
    EXPECT_EQ(FirstKey(shown, CellX(column), row).kind, PointerKey::Kind::kDone) << column;
  }
  EXPECT_EQ(FirstKey(shown, CellX(15), CellY(kReplayCell.row - 1)).kind, PointerKey::Kind::kDone);
}

// At the end of a game a tap on N ends the program and one on Y starts a new game.
TEST(PointerPrompts, TheReplayAnswerReachesTheFinalScore) {
  struct Answer {
    int column;
    Step step;
  };
  for (const Answer answer : {Answer{15, Step::kNewGame}, Answer{17, Step::kExitToSystem}}) {
    GameRig rig;
    rig.screen.SetPointerKeys(PointerKeys{});
    StartGame(rig, 2);
    // The press comes once the prompt shows, as the count's WaitKey waits for a key.
    rig.host.OnKeyWait(
        [&rig, answer] { rig.host.PressPointer(CellX(answer.column), CellY(kReplayCell.row)); });
    EXPECT_EQ(FinalScore(rig.game), answer.step) << answer.column;
  }
}

// The layer: keys come from the pointer keys only while the queue is empty, at most
// kMaxPointerKeys of one pointer press, and a new press starts afresh.
TEST(LayerPointerKeys, AsksOnlyWhenTheQueueIsEmptyAndStopsAtTheLimit) {
  GameHost host;
  screen::Screen screen(host, screen::Adapter::kVga);
  host.Attach(screen.Shown(), screen.KeyInput());
  int asked = 0;
  screen.SetPointerKeys([&asked](const screen::Display&, const screen::PointerPress& press, int) {
    ++asked;
    return PointerKey{PointerKey::Kind::kPress, Char(static_cast<char>(press.x))};
  });
  host.Type({Char('z')});
  host.Type({Char('q')}, kLater);
  screen.PollKey();  // lets the first key fall due
  EXPECT_FALSE(screen.KeyInput().PressPointer(At('a', 0)));  // behind a queued key: nothing asked
  EXPECT_EQ(screen.PollKey(), "z");
  EXPECT_EQ(asked, 0);
  for (int i = 0; i < screen::Screen::kMaxPointerKeys; ++i) ASSERT_EQ(screen.PollKey(), "a");
  EXPECT_EQ(screen.PollKey(), "");
  EXPECT_TRUE(screen.KeyInput().PressPointer(At('b', 0)));  // its first key queued at once
  EXPECT_EQ(screen.WaitKey(), "b");
  EXPECT_EQ(asked, screen::Screen::kMaxPointerKeys + 1);
}

TEST(LayerPointerKeys, HoldKeepsThePressAndDoneDropsIt) {
  GameHost host;
  screen::Screen screen(host, screen::Adapter::kVga);
  host.Attach(screen.Shown(), screen.KeyInput());
  std::vector<PointerKey> answers = {PointerKey{PointerKey::Kind::kHold, {}},
                                     PointerKey{PointerKey::Kind::kLastPress, Char('x')},
                                     PointerKey{PointerKey::Kind::kPress, Char('y')}};
  std::size_t next = 0;
  screen.SetPointerKeys(
      [&](const screen::Display&, const screen::PointerPress&, int) { return answers.at(next++); });
  host.Type({Char('q')}, kLater);
  // Asked at once: a hold queues nothing, so the press would end no wait.
  EXPECT_FALSE(screen.KeyInput().PressPointer(At(1, 1)));
  EXPECT_EQ(screen.PollKey(), "x");
  EXPECT_EQ(screen.PollKey(), "");  // the last press ended it: not asked again
  EXPECT_EQ(next, 2U);
}

}  // namespace
}  // namespace taverin::game::testing
