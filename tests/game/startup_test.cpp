// Whole runs from StartUp: the video prompt, the chosen mode, replays, the exit to
// the text screen, and a thousand games in one run without growth.
#include <gtest/gtest.h>
#include <malloc.h>

#include "game/startup.h"
#include "support/game_rig.h"

namespace taverin::game::testing {
namespace {

// One run of the program on the headless host, the way the program's entry runs it.
struct Program {
  explicit Program(screen::Adapter adapter = screen::Adapter::kVga)
      : screen(host, adapter) {
    host.Attach(screen.Shown(), screen.KeyInput());
  }
  int Run() {
    try {
      StartUp(screen);
    } catch (const screen::ProgramEnd& end) {
      return end.status;
    }
    ADD_FAILURE() << "StartUp returned";
    return -1;
  }
  // Keeps a copy of the screen at every wait for a key.
  void RecordKeyWaits() {
    host.OnKeyWait([this] { key_waits.push_back(screen.Shown()); });
  }

  GameHost host;
  screen::Screen screen;
  std::vector<screen::Display> key_waits;
};

// TextRow(display, row): a row of the text screen without its trailing blanks.
constexpr auto& TextRow = taverin::testing::CharRow;

TEST(StartUp, AsksForTheVideoTypeAndIgnoresOtherKeys) {
  Program program;
  program.host.Type({Char('x'), kEsc, kEnter, kUp, kF1, Char('3'), Char('0')});
  program.RecordKeyWaits();
  EXPECT_EQ(program.Run(), 0);  // the keys ran out while the prompt waited
  ASSERT_EQ(program.key_waits.size(), 8U);
  for (std::size_t wait = 0; wait < program.key_waits.size(); ++wait) {
    SCOPED_TRACE(::testing::Message() << "wait for key " << wait + 1);
    const screen::Display& shown = program.key_waits[wait];
    EXPECT_EQ(shown.Mode(), 0);
    EXPECT_EQ(TextRow(shown, 1), kBanner);
    EXPECT_EQ(TextRow(shown, 2), "");
    EXPECT_EQ(TextRow(shown, 3), "Select Video Type");
    EXPECT_EQ(TextRow(shown, 4), "");
    EXPECT_EQ(TextRow(shown, 5), "1. EGA");
    EXPECT_EQ(TextRow(shown, 6), "2. VGA");
    for (int row = 7; row <= 25; ++row) EXPECT_EQ(TextRow(shown, row), "");
    EXPECT_TRUE(shown.CursorVisible());
    EXPECT_EQ(shown.CursorRow(), 7);
    EXPECT_EQ(shown.CursorColumn(), 1);
  }
  // The banner names the game and fits a 40-column screen.
  EXPECT_EQ(std::string(kBanner).rfind("TAVERIN", 0), 0U);
  EXPECT_LE(std::string(kBanner).size(), 40U);
}

TEST(StartUp, TheChoiceSetsTheGraphicsModeAndFrame) {
  for (const auto& [choice, mode, outline] :
       {std::tuple{'1', 7, kWhite}, std::tuple{'2', 13, kVgaOutline}}) {
    SCOPED_TRACE(::testing::Message() << "video choice " << choice);
    Program program;
    program.host.Type({Char(choice)});
    program.RecordKeyWaits();
    program.Run();
    ASSERT_EQ(program.key_waits.size(), 2U);
    const screen::Display& prompt = program.key_waits[1];  // the player count
    EXPECT_EQ(prompt.Mode(), mode);
    EXPECT_EQ(PixelAt(prompt, kBoardLeft, kBoardTop), outline);
    EXPECT_EQ(TextAt(prompt, 9, 32, 7, kWhite), "PLAYERS");
  }
}

// An EGA adapter cannot show the VGA mode: the layer ends the run with its failure.
TEST(StartUp, VgaChoiceFailsOnAnEgaAdapter) {
  Program program(screen::Adapter::kEga);
  program.host.Type({Char('2'), Char('x')});
  EXPECT_EQ(program.Run(), screen::kFailureStatus);
  EXPECT_EQ(program.screen.Shown().Mode(), 0);
  EXPECT_EQ(TextRow(program.screen.Shown(), 3), "Select Video Type");
}

// Every way out leaves an empty 80 by 25 text screen and exit status 0.
TEST(ExitToSystem, LeavesAnEmptyEightyColumnTextScreen) {
  struct Ending {
    const char* name;
    std::vector<KeyPress> keys;
  };
  const Ending endings[] = {
      {"q in VGA", {Char('2'), Char('2'), Char('q')}},
      {"Q in EGA", {Char('1'), Char('2'), Char('Q')}},
      {"Esc in play", {Char('2'), Char('2'), kEsc}},
      // Esc while the computer works leads to the count; n then ends the run.
      {"n after the count", {Char('2'), Char('1'), Char('p'), kEsc, Char('n')}},
  };
  for (const auto& [name, keys] : endings) {
    SCOPED_TRACE(name);
    Program program;
    program.host.Type(keys);
    program.host.TypeText("y2");  // never read
    EXPECT_EQ(program.Run(), 0);
    EXPECT_TRUE(program.host.KeysLeft());
    const screen::Display& end = program.screen.Shown();
    EXPECT_EQ(end.Mode(), 0);
    EXPECT_EQ(end.TextColumns(), 80);
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(TextRow(end, row), "") << row;
    EXPECT_EQ(end.CursorRow(), 1);
    EXPECT_EQ(end.CursorColumn(), 1);
  }
}

// Y starts a game in the same mode with the same first picture, whatever the last
// game left: a moved cursor, Red to move, the score on the screen.
TEST(Replay, NewGameAfterYesLooksLikeTheFirst) {
  Program program;
  program.host.Type({Char('2'), Char('1'), kRight, kDown, Char('p'), kEsc});
  // Typed once the count stands, so the prompt waits for it.
  program.host.Type({Char('y'), Char('2'), Char('q')}, 100 * kMs);
  program.RecordKeyWaits();
  EXPECT_EQ(program.Run(), 0);
  // Waits: video type, players, replay prompt, players again.
  ASSERT_EQ(program.key_waits.size(), 4U);
  const screen::Display& first = program.key_waits[1];
  const screen::Display& score = program.key_waits[2];
  const screen::Display& second = program.key_waits[3];
  EXPECT_EQ(TextAt(score, 19, 31, 10, kYellow), "IT'S A TIE");
  EXPECT_EQ(PixelAt(score, kIndicatorX, kIndicatorY), kRed);
  EXPECT_EQ(second.Mode(), 13);
  EXPECT_EQ(second.Pixels(), first.Pixels());
}

// Hand-overs unwind everything: game 1000 runs on the same stack depth and the same
// heap as game 10.
TEST(Replay, AThousandGamesHoldNoMoreThanOne) {
  constexpr int kGames = 1000;
  Program program;
  program.host.Type({Char('2')});
  for (int game = 1; game <= kGames; ++game) {
    // One player; Blue passes; Esc while the computer works; then another game.
    program.host.Type({Char('1'), Char('p'), kEsc});
    program.host.Type({Char(game == kGames ? 'n' : 'y')}, 100 * kMs);
  }
  struct Sample {
    std::size_t heap = 0;
    const void* stack = nullptr;
  };
  std::array<Sample, kGames + 1> samples{};
  int replay_prompts = 0;
  program.host.OnKeyWait([&] {
    if (program.screen.Shown().Mode() == 0 || CellsBlank(program.screen.Shown(), 25, 1, 1)) return;
    ++replay_prompts;
    samples[static_cast<std::size_t>(replay_prompts)] = {mallinfo2().uordblks,
                                                          __builtin_frame_address(0)};
  });
  EXPECT_EQ(program.Run(), 0);
  EXPECT_EQ(replay_prompts, kGames);
  EXPECT_FALSE(program.host.KeysLeft());
  EXPECT_EQ(samples[kGames].stack, samples[10].stack);
  EXPECT_EQ(samples[kGames].heap, samples[10].heap);
}

}  // namespace
}  // namespace taverin::game::testing
