// What a gamepad's press means, for every live host: the table of buttons as the keys a
// script's tokens press, a held direction's repeat, the left stick's dead zone and
// hysteresis, the guarded buttons' question, and several pads at once.
#include "host/common/pad_meaning.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/common/pointer_input.h"
#include "host/headless/script.h"
#include "support/key_press_text.h"

namespace taverin::host {
namespace {

using Kind = PadOutcome::Kind;
using taverin::testing::Show;

constexpr Moment kMs = kMomentsPerMillisecond;

// An outcome as the tables write it: "press Enter", "ask", "nothing".
std::string Said(const PadOutcome& outcome) {
  switch (outcome.kind) {
    case Kind::kNothing:
      return "nothing";
    case Kind::kAsk:
      return "ask";
    case Kind::kPress:
      return "press " + Show(outcome.key);
    case Kind::kRepeat:
      return "repeat " + Show(outcome.key);
    case Kind::kConfirmed:
      return "confirmed " + Show(outcome.key);
  }
  return "?";
}

std::string Said(Kind kind, const std::string& token) {
  return Said(PadOutcome{kind, *headless::KeyOfToken(token)});
}

TEST(PadMeaning, EveryButtonPressesTheKeyAScriptNamesAndOnlyTheEndingOnesAsk) {
  struct Case {
    PadButton button;
    const char* token;  // none: the button presses nothing
    bool guarded;
  };
  const Case cases[] = {
      {PadButton::kUp, "Up", false},         {PadButton::kDown, "Down", false},
      {PadButton::kLeft, "Left", false},     {PadButton::kRight, "Right", false},
      {PadButton::kSouth, "Enter", false},   {PadButton::kWest, "p", false},
      {PadButton::kLeftShoulder, "1", false}, {PadButton::kRightShoulder, "2", false},
      {PadButton::kNorth, "y", false},       {PadButton::kStart, "y", false},
      {PadButton::kEast, "n", true},         {PadButton::kBack, "Esc", true},
      {PadButton::kGuide, nullptr, false},   {PadButton::kLeftStick, nullptr, false},
      {PadButton::kRightStick, nullptr, false},
  };
  ASSERT_EQ(std::size(cases), static_cast<std::size_t>(kPadButtons));
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.button));
    const PadBinding* binding = BindingOf(c.button);
    if (c.token == nullptr) {
      EXPECT_EQ(binding, nullptr);
      continue;
    }
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(Show(binding->key), Show(*headless::KeyOfToken(c.token)));
    EXPECT_EQ(binding->guarded, c.guarded);
    // A first press: the key at once, or the question.
    PadInput pads;
    EXPECT_EQ(Said(pads.Button(1, c.button, true, 0, false)),
              c.guarded ? "ask" : Said(Kind::kPress, c.token));
  }
}

TEST(PadMeaning, AHeldDirectionRepeatsAsATypematicDoesAndOnlyThePressedLast) {
  PadInput pads;
  EXPECT_EQ(Said(pads.Button(1, PadButton::kDown, true, 0, false)), Said(Kind::kPress, "Down"));
  EXPECT_EQ(pads.NextChange(), kPadRepeatAfter);
  EXPECT_EQ(Said(pads.Due(kPadRepeatAfter - 1)), "nothing");
  EXPECT_EQ(Said(pads.Due(kPadRepeatAfter)), Said(Kind::kRepeat, "Down"));
  EXPECT_EQ(pads.NextChange(), kPadRepeatAfter + kPadRepeatEvery);
  EXPECT_EQ(Said(pads.Due(kPadRepeatAfter + kPadRepeatEvery)), Said(Kind::kRepeat, "Down"));
  // A program busy for a second gets one repeat, and the next a period later.
  EXPECT_EQ(Said(pads.Due(2000 * kMs)), Said(Kind::kRepeat, "Down"));
  EXPECT_EQ(Said(pads.Due(2000 * kMs)), "nothing");
  EXPECT_EQ(pads.NextChange(), 2000 * kMs + kPadRepeatEvery);
  // Right pressed with Down held: Right repeats, from its own press.
  EXPECT_EQ(Said(pads.Button(1, PadButton::kRight, true, 2050 * kMs, false)),
            Said(Kind::kPress, "Right"));
  EXPECT_EQ(pads.NextChange(), 2050 * kMs + kPadRepeatAfter);
  // Down let go changes nothing; Right let go ends the repeat, as Down does not resume.
  EXPECT_EQ(Said(pads.Button(1, PadButton::kDown, false, 2100 * kMs, false)), "nothing");
  EXPECT_EQ(pads.NextChange(), 2050 * kMs + kPadRepeatAfter);
  EXPECT_EQ(Said(pads.Button(1, PadButton::kRight, false, 2200 * kMs, false)), "nothing");
  EXPECT_EQ(pads.NextChange(), std::nullopt);
  EXPECT_EQ(Said(pads.Due(9000 * kMs)), "nothing");
  // Place and pass do not repeat, and a button reported down twice presses once.
  EXPECT_EQ(Said(pads.Button(1, PadButton::kSouth, true, 0, false)), Said(Kind::kPress, "Enter"));
  EXPECT_EQ(Said(pads.Button(1, PadButton::kSouth, true, 0, false)), "nothing");
  EXPECT_EQ(pads.NextChange(), std::nullopt);
}

TEST(PadMeaning, TheStickPointsOneWayWithADeadZoneAndHysteresis) {
  PadInput pads;
  struct Step {
    float x;
    float y;
    const char* said;  // a token pressed, or nothing
  };
  const Step steps[] = {
      {0.2F, 0.1F, nullptr},    // at rest, drifting
      {0.45F, 0.0F, nullptr},   // short of half its way
      {0.6F, 0.1F, "Right"},    // taken
      {0.35F, 0.0F, nullptr},   // kept above the lower threshold: no second press
      {0.6F, 0.0F, nullptr},
      {0.25F, 0.0F, nullptr},   // let go
      {0.55F, -0.7F, "Up"},     // diagonal: the larger axis
      {0.8F, -0.2F, "Right"},   // rolled over: up falls below its threshold
      {-0.9F, 0.0F, "Left"},    // flicked across
      {0.0F, 0.0F, nullptr},
      {0.0F, 1.0F, "Down"},
  };
  Moment now = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(std::to_string(step.x) + ", " + std::to_string(step.y));
    now += 50 * kMs;
    EXPECT_EQ(Said(pads.Stick(1, step.x, step.y, now)),
              step.said ? Said(Kind::kPress, step.said) : "nothing");
  }
  // The stick's direction repeats as the D-pad's does, until it comes back.
  EXPECT_EQ(Said(pads.Due(now + kPadRepeatAfter)), Said(Kind::kRepeat, "Down"));
  EXPECT_EQ(Said(pads.Stick(1, 0, 0.1F, now + kPadRepeatAfter)), "nothing");
  EXPECT_EQ(pads.NextChange(), std::nullopt);
}

TEST(PadMeaning, TheEndingButtonsAskAndPressOnASecondPressOrAHold) {
  PadInput pads;
  // A press asks; let go before the hold, nothing more comes of it.
  EXPECT_EQ(Said(pads.Button(1, PadButton::kBack, true, 0, false)), "ask");
  EXPECT_EQ(pads.NextChange(), kHoldFor);
  EXPECT_EQ(Said(pads.Button(1, PadButton::kBack, false, 100 * kMs, true)), "nothing");
  EXPECT_EQ(pads.NextChange(), std::nullopt);
  // The second press while the question stands presses Esc at once.
  EXPECT_EQ(Said(pads.Button(1, PadButton::kBack, true, 900 * kMs, true)),
            Said(Kind::kConfirmed, "Esc"));
  EXPECT_EQ(pads.NextChange(), std::nullopt);
  EXPECT_EQ(Said(pads.Button(1, PadButton::kBack, false, 1000 * kMs, false)), "nothing");
  // Held: N comes once it has been held kHoldFor, and only once.
  const Moment down = 5000 * kMs;
  EXPECT_EQ(Said(pads.Button(1, PadButton::kEast, true, down, false)), "ask");
  EXPECT_EQ(Said(pads.Due(down + kHoldFor - 1)), "nothing");
  EXPECT_EQ(Said(pads.Due(down + kHoldFor)), Said(Kind::kConfirmed, "n"));
  EXPECT_EQ(Said(pads.Due(down + 2 * kHoldFor)), "nothing");
  EXPECT_EQ(Said(pads.Button(1, PadButton::kEast, false, down + 2 * kHoldFor, false)), "nothing");
}

TEST(PadMeaning, AnyPadPlaysAndAPadGoneLetsGoOfWhatItHeld) {
  PadInput pads;
  EXPECT_EQ(Said(pads.Button(1, PadButton::kLeft, true, 0, false)), Said(Kind::kPress, "Left"));
  // The other pad's buttons are its own: its Left is a press of its own.
  EXPECT_EQ(Said(pads.Button(2, PadButton::kLeft, true, 10 * kMs, false)),
            Said(Kind::kPress, "Left"));
  EXPECT_EQ(Said(pads.Button(1, PadButton::kLeft, false, 20 * kMs, false)), "nothing");
  EXPECT_EQ(pads.NextChange(), 10 * kMs + kPadRepeatAfter);
  EXPECT_EQ(Said(pads.Button(2, PadButton::kBack, true, 30 * kMs, false)), "ask");
  // Pulled out while holding Left and back: neither repeats nor presses.
  pads.Gone(2);
  EXPECT_EQ(pads.NextChange(), std::nullopt);
  EXPECT_EQ(Said(pads.Due(5000 * kMs)), "nothing");
  // Plugged in again, it starts with nothing held.
  EXPECT_EQ(Said(pads.Button(2, PadButton::kLeft, false, 6000 * kMs, false)), "nothing");
  EXPECT_EQ(Said(pads.Button(2, PadButton::kLeft, true, 6000 * kMs, false)),
            Said(Kind::kPress, "Left"));
}

}  // namespace
}  // namespace taverin::host
