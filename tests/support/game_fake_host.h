// The host of the in-process game tests, and the keys they press: key presses at chosen
// moments, a clock that moves 1 ms per PollKey and jumps to the next key or deadline in
// Wait.
#pragma once

#include "host/keyboard.h"
#include "screen/screen.h"
#include "support/fake_host.h"

namespace taverin::game::testing {

using host::KeyPress;
using screen::Moment;

// Keys as the PC keyboard delivers them.
using host::keyboard::Key;
using host::keyboard::PressOf;
inline constexpr KeyPress kUp = PressOf(Key::kUp);
inline constexpr KeyPress kDown = PressOf(Key::kDown);
inline constexpr KeyPress kLeft = PressOf(Key::kLeft);
inline constexpr KeyPress kRight = PressOf(Key::kRight);
inline constexpr KeyPress kHome = PressOf(Key::kHome);
inline constexpr KeyPress kF1 = PressOf(Key::kF1);
inline constexpr KeyPress kEnter = PressOf(Key::kEnter);
inline constexpr KeyPress kEsc = PressOf(Key::kEsc);
inline constexpr KeyPress kTab = PressOf(Key::kTab);
// The press of the key that types `c`.
inline KeyPress Char(char c) { return host::keyboard::Typing(c); }

inline constexpr Moment kNoon = 12 * 3600 * screen::kMomentsPerSecond;
inline constexpr Moment kMs = screen::kMomentsPerMillisecond;

// The support library's fake host, from noon on. When the keys have run out and the
// program waits without a deadline (or polls an empty keyboard), it ends the run with
// status 0, the way a headless script's end does; idle polls skip ahead to the next key.
// It keeps no record that grows with a run: a thousand games hold no more than one.
class FakeHost : public taverin::testing::FakeHost {
 public:
  explicit FakeHost(Moment start = kNoon)
      : taverin::testing::FakeHost(start, {}, taverin::testing::IdlePolls::kSkipAhead, 0) {
    RecordEveryCall(false);
  }
};

}  // namespace taverin::game::testing
