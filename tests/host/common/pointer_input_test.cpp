// The pointer's contacts as presses: a mouse's at once, a finger's as it lifts or once
// held, none of a gesture of two fingers, each on the picture's pixel with its size; and
// the confirmation a press asked for.
#include "host/common/pointer_input.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace taverin::host {
namespace {

constexpr auto kMouse = PointerPress::Device::kMouse;
constexpr auto kTouch = PointerPress::Device::kTouch;
constexpr Moment kMs = kMomentsPerMillisecond;

// A press as text: its pixel, device, the pixel's size and whether it is confirmed.
std::string Shown(const std::optional<PointerPress>& press) {
  if (!press) return "none";
  char text[96];
  std::snprintf(text, sizeof text, "%d,%d %s %.2fx%.2f%s", press->x, press->y,
                press->device == kTouch ? "touch" : "mouse", press->pixel_width,
                press->pixel_height, press->confirmed ? " confirmed" : "");
  return text;
}

// The picture on an output of 1000 by 600 pixels: 800 by 600 from x = 100, each picture
// pixel 2.5 by 3 output pixels; on a screen of two output pixels per CSS pixel.
PointerInput Shown() {
  PointerInput input;
  input.Shown(*PresentationFor(1000, 600), 320, 200);
  return input;
}

PointerContact At(int x, int y, PointerPress::Device device = kMouse, std::int64_t id = 0) {
  return PointerContact{id, device, x, y, 0.5};
}

TEST(PointerInput, AMousePressesAtOnceOnThePixelItFellOn) {
  PointerInput input = Shown();
  EXPECT_EQ(Shown(input.Down(At(100, 0), 0)), "0,0 mouse 1.25x1.50");
  EXPECT_EQ(Shown(input.Up(0, kMouse, kMs)), "none");
  EXPECT_EQ(Shown(input.Down(At(899, 599), 2 * kMs)), "319,199 mouse 1.25x1.50");
  // The bars beside the picture are none of it.
  EXPECT_EQ(Shown(input.Down(At(99, 300), 3 * kMs)), "none");
  EXPECT_EQ(Shown(input.Down(At(900, 300), 4 * kMs)), "none");
  // Before a picture is shown nothing is pressed.
  PointerInput blank;
  EXPECT_EQ(Shown(blank.Down(At(500, 300), 0)), "none");
}

TEST(PointerInput, AFingerPressesWhereItWentDownAsItLifts) {
  PointerInput input = Shown();
  EXPECT_EQ(Shown(input.Down(At(350, 30, kTouch, 7), 0)), "none");
  EXPECT_EQ(Shown(input.Up(7, kTouch, 50 * kMs)), "100,10 touch 1.25x1.50");
  // A finger the input never saw go down presses nothing.
  EXPECT_EQ(Shown(input.Up(8, kTouch, 60 * kMs)), "none");
  // A cancelled touch presses nothing.
  input.Down(At(350, 30, kTouch, 9), 100 * kMs);
  input.Cancel(9, kTouch);
  EXPECT_EQ(Shown(input.Up(9, kTouch, 150 * kMs)), "none");
  EXPECT_EQ(input.NextChange(), std::nullopt);
}

TEST(PointerInput, ATouchOfTwoFingersPressesNothing) {
  for (const bool first_lifts_first : {true, false}) {
    PointerInput input = Shown();
    input.Down(At(350, 30, kTouch, 1), 0);
    input.Down(At(450, 30, kTouch, 2), 20 * kMs);
    EXPECT_EQ(Shown(input.Up(first_lifts_first ? 1 : 2, kTouch, 200 * kMs)), "none");
    EXPECT_EQ(Shown(input.Due(2 * kHoldFor)), "none");  // nor once held long
    EXPECT_EQ(Shown(input.Up(first_lifts_first ? 2 : 1, kTouch, 3 * kHoldFor)), "none");
    // Once every finger has lifted, a tap presses again.
    input.Down(At(350, 30, kTouch, 3), 4 * kHoldFor);
    EXPECT_EQ(Shown(input.Up(3, kTouch, 4 * kHoldFor + 50 * kMs)), "100,10 touch 1.25x1.50");
  }
}

TEST(PointerInput, AFingerHeldPressesConfirmedOnce) {
  PointerInput input = Shown();
  input.Down(At(350, 30, kTouch, 1), 0);
  EXPECT_EQ(input.NextChange(), kHoldFor);
  EXPECT_EQ(Shown(input.Due(kHoldFor - 1)), "none");
  EXPECT_EQ(Shown(input.Due(kHoldFor)), "100,10 touch 1.25x1.50 confirmed");
  EXPECT_EQ(Shown(input.Due(2 * kHoldFor)), "none");
  EXPECT_EQ(Shown(input.Up(1, kTouch, 2 * kHoldFor)), "none");
  // A second finger after the hold has pressed takes nothing back.
  EXPECT_EQ(input.NextChange(), std::nullopt);
}

TEST(PointerInput, APressAskedForIsConfirmedByTheNextWithinItsTime) {
  PointerInput input = Shown();
  ASSERT_NE(Shown(input.Down(At(500, 300), 0)), "none");
  input.Up(0, kMouse, 10 * kMs);
  input.Asked(10 * kMs);
  EXPECT_TRUE(input.Asking(10 * kMs));
  EXPECT_EQ(input.NextChange(), 10 * kMs + kAgainWithin);
  // A tap within the time comes confirmed, and answers the question.
  input.Down(At(500, 300, kTouch, 4), kAgainWithin);
  EXPECT_EQ(Shown(input.Up(4, kTouch, kAgainWithin + 5 * kMs)),
            "160,100 touch 1.25x1.50 confirmed");
  EXPECT_FALSE(input.Asking(kAgainWithin + 5 * kMs));
  EXPECT_EQ(Shown(input.Down(At(500, 300), kAgainWithin + 10 * kMs)), "160,100 mouse 1.25x1.50");
  // Once the time has passed, the next press is a first one again, and nothing is left
  // to change (a sleep that waited for the lapse again would not sleep at all).
  input.Up(0, kMouse, kAgainWithin + 15 * kMs);
  input.Asked(kAgainWithin + 20 * kMs);
  EXPECT_FALSE(input.Asking(2 * kAgainWithin + 20 * kMs));
  EXPECT_EQ(Shown(input.Due(2 * kAgainWithin + 20 * kMs)), "none");
  EXPECT_EQ(input.NextChange(), std::nullopt);
  EXPECT_EQ(Shown(input.Down(At(500, 300), 2 * kAgainWithin + 20 * kMs)),
            "160,100 mouse 1.25x1.50");
}

TEST(PointerInput, AMousePressAskedForIsConfirmedByHoldingIt) {
  PointerInput input = Shown();
  input.Down(At(500, 300), 0);
  // Held without a question, it presses nothing more.
  EXPECT_EQ(input.NextChange(), std::nullopt);
  EXPECT_EQ(Shown(input.Due(kHoldFor)), "none");
  input.Up(0, kMouse, kHoldFor);
  input.Down(At(500, 300), 2 * kHoldFor);
  input.Asked(2 * kHoldFor + kMs);
  EXPECT_EQ(input.NextChange(), 3 * kHoldFor);
  EXPECT_EQ(Shown(input.Due(3 * kHoldFor)), "160,100 mouse 1.25x1.50 confirmed");
  EXPECT_FALSE(input.Asking(3 * kHoldFor));
  EXPECT_EQ(Shown(input.Due(4 * kHoldFor)), "none");
}

}  // namespace
}  // namespace taverin::host
