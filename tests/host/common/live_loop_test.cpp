// The live loop with a front end of the test's own: the picture shown before each
// sleep when it changed, sleeps no longer than the cursor's next blink or a wake-up
// asked for, a wait that a queued key ends, and the pointer's presses on the picture it
// showed last, with the question the program asks.
#include "host/common/live_loop.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "support/test_display.h"

namespace taverin::host {
namespace {

using taverin::testing::DisplayInMode;

class RecordingFrontEnd : public LiveFrontEnd {
 public:
  bool TakeEvents() override { return false; }
  std::optional<Presentation> Show(const ShownFrame& frame) override {
    shown.push_back(frame.change.kind);
    return PresentationFor(output_width, 600, frame.picture.width, frame.picture.height);
  }
  // Each sleep is over at once; the first `sleeps_before_key` queue no key.
  bool Sleep(std::optional<Moment> length) override {
    lengths.push_back(length);
    return static_cast<int>(lengths.size()) > sleeps_before_key;
  }
  void Woken() override { ++woken; }
  void Asking(bool asking) override { asked.push_back(asking); }

  int output_width = 800;
  std::vector<PictureChange::Kind> shown;
  std::vector<bool> asked;
  std::vector<std::optional<Moment>> lengths;
  int sleeps_before_key = 0;
  int woken = 0;
};

class NoKeys : public KeySink {
 public:
  bool Press(KeyPress) override { return false; }
  bool PressPointer(const PointerPress&) override { return false; }
};

// Notes every pointer press; each queues a key.
class NotedPresses : public KeySink {
 public:
  bool Press(KeyPress) override { return false; }
  bool PressPointer(const PointerPress& press) override {
    presses.push_back(press);
    return true;
  }
  std::vector<PointerPress> presses;
};

TEST(LiveLoop, ShowsOnceThenSleepsUntilTheNextBlinkOrNoLimit) {
  RecordingFrontEnd front;
  LiveLoop loop(front);
  NoKeys keys;
  Display display = DisplayInMode(0, 40);
  display.ShowCursor();
  loop.Attach(display, keys);
  front.sleeps_before_key = 2;
  EXPECT_TRUE(loop.Wait(std::nullopt));  // ended by the key of the third sleep
  ASSERT_EQ(front.lengths.size(), 3u);
  // All of the picture first, then nothing until the cursor's phase changes.
  ASSERT_GE(front.shown.size(), 1u);
  EXPECT_EQ(front.shown[0], PictureChange::Kind::kEverything);
  for (const auto& length : front.lengths) {
    ASSERT_TRUE(length);  // the blink wakes the sleep
    EXPECT_LE(*length, kBlinkHalfPeriod);
  }
  // In a graphics mode nothing blinks: a wait without a deadline sleeps without limit.
  display.SetMode(13, 40, screen::VgaPalette());
  display.MarkChanged();
  front.lengths.clear();
  front.sleeps_before_key = 0;
  EXPECT_TRUE(loop.Wait(std::nullopt));
  EXPECT_EQ(front.lengths, (std::vector<std::optional<Moment>>{std::nullopt}));
  EXPECT_EQ(front.shown.back(), PictureChange::Kind::kEverything);
  EXPECT_FALSE(loop.ShowDue());
  loop.OutputLost();
  EXPECT_TRUE(loop.ShowDue());
}

TEST(LiveLoop, AWakeUpComesOnceAndShortensTheSleepBeforeIt) {
  RecordingFrontEnd front;
  LiveLoop loop(front);
  NoKeys keys;
  Display display = DisplayInMode(13);
  loop.Attach(display, keys);
  loop.WakeAt(loop.Now() + 40 * kMomentsPerSecond);
  EXPECT_TRUE(loop.Wait(std::nullopt));
  ASSERT_EQ(front.lengths.size(), 1u);
  ASSERT_TRUE(front.lengths[0]);
  EXPECT_LE(*front.lengths[0], 40 * kMomentsPerSecond);
  EXPECT_GT(*front.lengths[0], 39 * kMomentsPerSecond);
  EXPECT_EQ(front.woken, 0);
  loop.WakeAt(loop.Now());
  EXPECT_TRUE(loop.Wait(std::nullopt));
  EXPECT_EQ(front.woken, 1);
  // Once: the next sleep has no limit again.
  EXPECT_FALSE(front.lengths.back());
}

TEST(LiveLoop, AWaitWithADeadlineEndsAtItWhenNoKeyComes) {
  RecordingFrontEnd front;
  LiveLoop loop(front);
  NoKeys keys;
  Display display = DisplayInMode(13);
  loop.Attach(display, keys);
  front.sleeps_before_key = 1'000'000;
  EXPECT_FALSE(loop.Wait(loop.Now()));
  EXPECT_TRUE(front.lengths.empty());  // the deadline had passed: no sleep at all
}

TEST(LiveLoop, APointerPressFallsOnThePictureShownLast) {
  RecordingFrontEnd front;
  LiveLoop loop(front);
  NotedPresses keys;
  Display display = DisplayInMode(13);
  loop.Attach(display, keys);
  front.sleeps_before_key = 1;
  // Nothing shown yet: the press falls on nothing.
  EXPECT_FALSE(loop.PointerDown(PointerContact{0, PointerPress::Device::kMouse, 400, 300, 1}));
  EXPECT_TRUE(loop.Wait(std::nullopt));  // shows the picture: 800 by 600
  EXPECT_TRUE(loop.PointerDown(PointerContact{0, PointerPress::Device::kMouse, 400, 300, 0.5}));
  // A wider output later: the press goes by the picture as it was shown last.
  front.output_width = 1000;
  loop.OutputLost();
  front.sleeps_before_key = 0;
  EXPECT_TRUE(loop.Wait(std::nullopt));
  EXPECT_TRUE(loop.PointerDown(PointerContact{0, PointerPress::Device::kMouse, 500, 300, 1}));
  ASSERT_EQ(keys.presses.size(), 2U);
  EXPECT_EQ(keys.presses[0].x, 160);
  EXPECT_EQ(keys.presses[0].y, 100);
  EXPECT_FLOAT_EQ(keys.presses[0].pixel_width, 1.25F);
  EXPECT_FLOAT_EQ(keys.presses[0].pixel_height, 1.5F);
  EXPECT_EQ(keys.presses[1].x, 160);
  EXPECT_FLOAT_EQ(keys.presses[1].pixel_width, 2.5F);
}

// A question shows while it stands, and its lapse, or a finger's hold, ends a sleep.
TEST(LiveLoop, AQuestionShowsUntilItLapsesAndAHoldWakesTheSleep) {
  RecordingFrontEnd front;
  LiveLoop loop(front);
  NotedPresses keys;
  Display display = DisplayInMode(13);
  loop.Attach(display, keys);
  EXPECT_TRUE(loop.Wait(std::nullopt));
  loop.AskAgain();
  EXPECT_EQ(front.asked, (std::vector<bool>{true}));
  front.lengths.clear();
  EXPECT_TRUE(loop.Wait(std::nullopt));
  ASSERT_EQ(front.lengths.size(), 1U);
  ASSERT_TRUE(front.lengths[0]);
  EXPECT_LE(*front.lengths[0], kAgainWithin);
  EXPECT_GT(*front.lengths[0], kAgainWithin - kMomentsPerSecond);
  // The next press answers it.
  EXPECT_TRUE(loop.PointerDown(PointerContact{0, PointerPress::Device::kMouse, 400, 300, 1}));
  EXPECT_TRUE(keys.presses.back().confirmed);
  EXPECT_EQ(front.asked, (std::vector<bool>{true, false}));
  // A finger down: the sleep lasts until its hold at most, and the hold presses.
  EXPECT_FALSE(loop.PointerDown(PointerContact{3, PointerPress::Device::kTouch, 400, 300, 1}));
  front.lengths.clear();
  EXPECT_TRUE(loop.Wait(std::nullopt));
  ASSERT_TRUE(front.lengths[0]);
  EXPECT_LE(*front.lengths[0], kHoldFor);
}

// Notes every key pressed; each queues.
class NotedKeys : public KeySink {
 public:
  bool Press(KeyPress key) override {
    keys.push_back(key);
    return true;
  }
  bool PressPointer(const PointerPress& press) override {
    points.push_back(press);
    return true;
  }
  std::vector<KeyPress> keys;
  std::vector<PointerPress> points;
};

TEST(LiveLoop, APadsPressesReachTheKeysAndItsEndingButtonsAskTheOneQuestion) {
  RecordingFrontEnd front;
  LiveLoop loop(front);
  NotedKeys keys;
  Display display = DisplayInMode(13);
  loop.Attach(display, keys);
  EXPECT_TRUE(loop.Wait(std::nullopt));  // shows the picture, for the pointer below
  EXPECT_TRUE(loop.Pad(7, PadButton::kSouth, true));
  ASSERT_EQ(keys.keys.size(), 1U);
  EXPECT_EQ(keys.keys[0].code, 13);
  // Back asks, as the "Q"uit legend does: the front end shows the one question.
  EXPECT_FALSE(loop.Pad(7, PadButton::kBack, true));
  EXPECT_FALSE(loop.Pad(7, PadButton::kBack, false));
  EXPECT_EQ(front.asked, (std::vector<bool>{true}));
  EXPECT_EQ(keys.keys.size(), 1U);
  // A press of the pointer answers it: the "Q"uit legend would press Q.
  EXPECT_TRUE(loop.PointerDown(PointerContact{0, PointerPress::Device::kMouse, 400, 300, 1}));
  ASSERT_EQ(keys.points.size(), 1U);
  EXPECT_TRUE(keys.points[0].confirmed);
  EXPECT_EQ(front.asked, (std::vector<bool>{true, false}));
  // Asked again; another button of the pad ends the question and does what it does.
  EXPECT_FALSE(loop.Pad(7, PadButton::kBack, true));
  EXPECT_FALSE(loop.Pad(7, PadButton::kBack, false));
  EXPECT_TRUE(loop.Pad(7, PadButton::kWest, true));
  EXPECT_EQ(keys.keys.back().code, 'p');
  EXPECT_EQ(front.asked, (std::vector<bool>{true, false, true, false}));
  // A question the program asked (the "Q"uit legend's) is answered by the pad's Esc.
  loop.AskAgain();
  EXPECT_TRUE(loop.Pad(7, PadButton::kBack, true));
  EXPECT_EQ(keys.keys.back().code, 27);
  EXPECT_EQ(front.asked, (std::vector<bool>{true, false, true, false, true, false}));
  // A held direction: the sleep lasts until its repeat at most.
  EXPECT_TRUE(loop.PadStick(7, 0, 1));
  EXPECT_EQ(keys.keys.back().scan, 80);
  front.lengths.clear();
  EXPECT_TRUE(loop.Wait(std::nullopt));
  ASSERT_TRUE(front.lengths[0]);
  EXPECT_LE(*front.lengths[0], kPadRepeatAfter);
  EXPECT_GT(*front.lengths[0], kPadRepeatAfter - kMomentsPerSecond / 10);
}

}  // namespace
}  // namespace taverin::host
