// The live loop with a front end of the test's own: the picture shown before each
// sleep when it changed, sleeps no longer than the cursor's next blink or a wake-up
// asked for, and a wait that a queued key ends.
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
  void Show(const ShownFrame& frame) override { shown.push_back(frame.change.kind); }
  // Each sleep is over at once; the first `sleeps_before_key` queue no key.
  bool Sleep(std::optional<Moment> length) override {
    lengths.push_back(length);
    return static_cast<int>(lengths.size()) > sleeps_before_key;
  }
  void Woken() override { ++woken; }

  std::vector<PictureChange::Kind> shown;
  std::vector<std::optional<Moment>> lengths;
  int sleeps_before_key = 0;
  int woken = 0;
};

class NoKeys : public KeySink {
 public:
  bool Press(KeyPress) override { return false; }
  bool Point(int, int) override { return false; }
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
  display.Touch();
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

}  // namespace
}  // namespace taverin::host
