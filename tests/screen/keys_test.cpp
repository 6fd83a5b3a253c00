// The key queue, PollKey, WaitKey and Pause on the virtual clock.
#include <gtest/gtest.h>

#include "fake_host.h"
#include "host/keyboard.h"
#include "screen/key_text.h"

namespace taverin::screen::testing {
namespace {

constexpr Moment kMs = kMomentsPerMillisecond;
using host::keyboard::PressOf;
using host::keyboard::Typing;
constexpr host::KeyPress kEnter = PressOf(Key::kEnter);
constexpr host::KeyPress kUp = PressOf(Key::kUp);
constexpr host::KeyPress kLeft = PressOf(Key::kLeft);

// Each case gets a fresh run with its press at moment 0, so the first poll already finds the key.
// The second poll must return an empty string, which shows that a two-character text leaves the
// queue as one key and not as two.
TEST(PollKey, ReturnsTheKeyTextOfEachKind) {
  struct Case {
    host::KeyPress key;
    std::string text;
  };
  // Texts that begin with a NUL are given with an explicit length of 2. Built from the literal
  // alone, std::string would stop at the NUL and come out empty.
  const std::vector<Case> cases = {
      {kUp, std::string("\0H", 2)},
      {{0xE0, 75}, std::string("\0K", 2)},  // the separate arrow keys
      {{0xF0, 80}, std::string("\0P", 2)},
      {kEnter, "\r"},
      {PressOf(Key::kEsc), "\x1b"},
      {Typing('a'), "a"},
      {Typing('P'), "P"},
  };
  for (const auto& [key, text] : cases) {
    SCOPED_TRACE(::testing::Message() << "code " << int{key.code} << ", scan " << int{key.scan});
    FakeRun run(Adapter::kVga, 0, {{0, key}});
    EXPECT_EQ(run.screen.PollKey(), text);
    EXPECT_EQ(run.screen.PollKey(), "");
  }
}

// KeyText and PollKey are held to the same literal, so neither can change without the other. The
// failure message uses the enum value as an index into kNamedKeys, which relies on the table
// keeping the enum's order.
TEST(KeyText, OfTheKeysTheGameTestsIsWhatPollKeyReturnsForThem) {
  struct Case {
    Key key;
    std::string text;
  };
  const std::vector<Case> cases = {
      {Key::kEnter, "\r"},
      {Key::kEsc, "\x1b"},
      {Key::kUp, std::string("\0H", 2)},
      {Key::kDown, std::string("\0P", 2)},
      {Key::kLeft, std::string("\0K", 2)},
      {Key::kRight, std::string("\0M", 2)},
  };
  for (const auto& [key, text] : cases) {
    EXPECT_EQ(KeyText(key), text) << host::keyboard::kNamedKeys[static_cast<int>(key)].name;
    FakeRun run(Adapter::kVga, 0, {{0, PressOf(key)}});
    EXPECT_EQ(run.screen.PollKey(), text);
  }
}

TEST(PollKey, TakesKeysInArrivalOrderAndLooksOneMillisecondEachTime) {
  FakeRun run(Adapter::kVga, 0, {{0, Typing('x')}, {0, Typing('y')}, {5 * kMs, Typing('z')}});
  Screen& screen = run.screen;
  EXPECT_EQ(screen.PollKey(), "x");
  EXPECT_EQ(screen.PollKey(), "y");
  // A poll that finds a key costs its millisecond as well. The three empty polls below then carry
  // the clock from 2 ms to 5 ms, where 'z' is pressed.
  EXPECT_EQ(run.host.Now(), 2 * kMs);
  EXPECT_EQ(screen.PollKey(), "");
  EXPECT_EQ(screen.PollKey(), "");
  EXPECT_EQ(screen.PollKey(), "");
  EXPECT_EQ(screen.PollKey(), "z");  // pressed at 5 ms, queued by the poll that got there
}

TEST(KeyQueue, HoldsFifteenKeysAndDropsTheSixteenth) {
  // Sixteen presses, 'a' to 'p', all fall at moment 0. They are delivered before the first poll
  // takes a key, so 'a' to 'o' fill the fifteen places and 'p' finds none.
  std::vector<ScriptedPress> presses;
  for (int i = 0; i < 16; ++i) {
    presses.push_back({0, Typing(static_cast<char>('a' + i))});
  }
  FakeRun run(Adapter::kVga, 0, presses);
  Screen& screen = run.screen;
  host::KeySink& sink = screen.KeyInput();
  EXPECT_EQ(screen.PollKey(), "a");
  EXPECT_EQ(ScreenProbe::WaitingKeys(screen), 14);  // 'p' was dropped on the full queue
  // Pressing through the sink goes around the script. With 14 keys waiting, '!' takes the
  // fifteenth place and '?' is refused, which the sink reports by its return value.
  EXPECT_TRUE(sink.Press(Typing('!')));
  EXPECT_FALSE(sink.Press(Typing('?')));
  std::string rest;
  while (ScreenProbe::WaitingKeys(screen) > 0) rest += screen.PollKey();
  EXPECT_EQ(rest, "bcdefghijklmno!");
}

TEST(WaitKey, ReturnsOneCharacterAndWaitsForTheNextPress) {
  FakeRun run(Adapter::kVga, 0, {{10 * kMs, kLeft}, {2 * kMomentsPerSecond, Typing('n')}});
  Screen& screen = run.screen;
  // The text of the left arrow is a NUL followed by 'K'. WaitKey gives its first character alone,
  // and the clock stands at the moment of the press.
  EXPECT_EQ(screen.WaitKey(), std::string(1, '\0'));
  EXPECT_EQ(run.host.Now(), 10 * kMs);
  EXPECT_EQ(ScreenProbe::WaitingKeys(screen), 0);  // the scan code went with the key
  EXPECT_EQ(screen.WaitKey(), "n");
  EXPECT_EQ(run.host.Now(), 2 * kMomentsPerSecond);
}

// With a key already queued the host is not asked to wait at all, so both the clock and the count
// of waits stay at 0.
TEST(WaitKey, TakesAWaitingKeyWithoutTime) {
  FakeRun run(Adapter::kVga, 0, {{0, kEnter}});
  EXPECT_EQ(run.screen.WaitKey(), "\r");
  EXPECT_EQ(run.host.Now(), 0);
  EXPECT_EQ(run.host.Waits(), 0);
}

// A pause ends on a tick of the clock, not a fixed time after its start. From tick 1 it ends on
// tick 19; from 3 ms, between two ticks, it ends on tick 18 and is a little shorter.
TEST(Pause, OneSecondIsEighteenTicks) {
  // Starting on a tick, that tick does not count.
  for (const Moment start : {Moment{0}, kMomentsPerTick, 3 * kMs}) {
    FakeRun run(Adapter::kVga, start);
    run.screen.Pause(1);
    EXPECT_EQ(run.host.Now(), NthTickAfter(start, 18)) << start;
  }
  FakeRun run;
  run.screen.Pause(1);
  EXPECT_EQ(run.host.Now(), 18 * kMomentsPerTick);
  // Eighteen ticks make about 0.98866 s, so one tick is about 54.9 ms.
  EXPECT_NEAR(static_cast<double>(run.host.Now()) / kMomentsPerSecond, 0.98866, 1e-5);
}

// The count is 18 ticks a second plus a fifth of the seconds, rounded to the nearest whole tick: 2
// s gives 36 + 0, 3 s gives 54 + 1 and 8 s gives 144 + 2. Cutting the fraction off would fail for
// 3 s and 8 s.
TEST(Pause, TickCountGrowsByEighteenAndAFifth) {
  for (const auto& [seconds, ticks] : {std::pair{2u, 36}, std::pair{3u, 55}, std::pair{5u, 91},
                                       std::pair{8u, 146}}) {
    FakeRun run;
    run.screen.Pause(seconds);
    EXPECT_EQ(run.host.Now(), ticks * kMomentsPerTick) << seconds;
  }
}

// The pause stops at the moment of the press, without running on to the next tick, and leaves the
// key for the next poll.
TEST(Pause, ALaterKeyEndsItAtOnceAndStaysQueued) {
  FakeRun run(Adapter::kVga, 0, {{500 * kMs, kUp}});
  run.screen.Pause(1);
  EXPECT_EQ(run.host.Now(), 500 * kMs);
  EXPECT_EQ(ScreenProbe::WaitingKeys(run.screen), 1);
  EXPECT_EQ(run.screen.PollKey(), std::string("\0H", 2));
}

TEST(Pause, AKeyAlreadyWaitingDoesNotEndIt) {
  // The key at the very moment the pause begins is queued before the pause starts.
  FakeRun run(Adapter::kVga, 0, {{0, kEnter}});
  run.screen.Pause(1);
  EXPECT_EQ(run.host.Now(), 18 * kMomentsPerTick);
  EXPECT_EQ(run.screen.PollKey(), "\r");
}

// Fifteen keys at moment 0 fill the queue, so the Enter at 100 ms is lost. What ends a pause is a
// key entering the queue, not the press itself.
TEST(Pause, APressDroppedOnAFullQueueDoesNotEndIt) {
  std::vector<ScriptedPress> presses(15, {0, Typing('k')});
  presses.push_back({100 * kMs, kEnter});
  FakeRun run(Adapter::kVga, 0, presses);
  run.screen.Pause(1);
  EXPECT_EQ(run.host.Now(), 18 * kMomentsPerTick);
  EXPECT_EQ(ScreenProbe::WaitingKeys(run.screen), 15);
}

// These counts set no end in time. The 'a' is waiting from the start and does not count, so the
// pause lasts until the Enter two hours later, and both keys stay queued.
TEST(Pause, ZeroOrHugeCountsWaitForAKeyOnly) {
  for (const std::uint32_t seconds : {0u, 131072u, 4000000000u}) {
    FakeRun run(Adapter::kVga, 0, {{0, Typing('a')}, {7200 * kMomentsPerSecond, kEnter}});
    run.screen.Pause(seconds);
    EXPECT_EQ(run.host.Now(), 7200 * kMomentsPerSecond) << seconds;
    EXPECT_EQ(ScreenProbe::WaitingKeys(run.screen), 2) << seconds;
  }
  // The largest count that is still a time: 18 * 131071 + 26214 ticks.
  FakeRun run(Adapter::kVga, 0, {{2 * kMomentsPerDay, kEnter}});
  // That is 2385492 ticks, about 36.4 hours. The Enter scripted at two days lies beyond it, so
  // here the ticks end the pause.
  run.screen.Pause(131071);
  EXPECT_EQ(run.host.Now(), NthTickAfter(0, 18 * 131071 + 26214));
}

// The host gets one flag for each poll. Three empty polls give false, true, true; the call in
// between starts the row anew, so the last two give false, true. Even printing an empty string or
// reading a pixel breaks the row.
TEST(PollKey, ReportsIdleOnlyForTheSecondEmptyPollInARow) {
  struct Case {
    const char* what;
    std::function<void(Screen&)> between;
  };
  const std::vector<Case> cases = {
      {"draw", [](Screen& s) { s.DrawLine(0, 0, 1, 1, 2); }},
      {"print", [](Screen& s) { s.PrintInline(""); }},
      {"read", [](Screen& s) { s.ReadPixel(0, 0); }},
      {"clock", [](Screen& s) { s.ClockSeconds(); }},
      {"random", [](Screen& s) { s.RandomFraction(); }},
      {"reseed", [](Screen& s) { s.Reseed(1.0); }},
      {"cursor", [](Screen& s) { s.MoveTextCursor(1, 1); }},
      {"colour", [](Screen& s) { s.SetTextColor(3); }},
      {"pause", [](Screen& s) { s.Pause(1); }},
  };
  for (const auto& c : cases) {
    FakeRun run;
    Screen& screen = run.screen;
    screen.SetScreenMode(13);
    screen.PollKey();
    screen.PollKey();
    screen.PollKey();
    c.between(screen);
    screen.PollKey();
    screen.PollKey();
    EXPECT_EQ(run.host.IdleFlags(), (std::vector<bool>{false, true, true, false, true})) << c.what;
  }
  // A poll that found a key breaks the row too.
  FakeRun run(Adapter::kVga, 0, {{1 * kMs, kEnter}});
  run.screen.PollKey();
  run.screen.PollKey();
  run.screen.PollKey();
  run.screen.PollKey();
  EXPECT_EQ(run.host.IdleFlags(), (std::vector<bool>{false, false, false, true}));
}

// All three keys are queued by the first delivery, yet WaitKey and Pause each ask the host for one
// more before they look at the queue.
TEST(KeyboardOperations, DeliverBeforeLooking) {
  FakeRun run(Adapter::kVga, 0, {{0, kEnter}, {0, kEnter}, {0, kEnter}});
  run.screen.PollKey();
  run.screen.WaitKey();
  run.screen.Pause(1);
  EXPECT_EQ(run.host.Deliveries(), 3);
}

}  // namespace
}  // namespace taverin::screen::testing
