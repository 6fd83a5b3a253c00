// A tiny scripted host for in-process game tests: key presses at chosen moments, a
// clock that moves 1 ms per PollKey and jumps to the next key or deadline in Wait.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "host/common/keyboard.h"
#include "host/host.h"
#include "screen/screen.h"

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

// When the script has run out and the program waits without a deadline (or polls an
// empty keyboard), the host ends the run the way a headless script's end does.
class FakeHost : public host::Host {
 public:
  explicit FakeHost(Moment start = kNoon) : now_(start), last_key_(start) {}

  // Presses each key `gap` after the previous one (the first after the last key
  // typed so far, or after the start).
  void Type(const std::vector<KeyPress>& keys, Moment gap = kMs);
  void TypeText(std::string_view text, Moment gap = kMs);
  // A press at a moment of its own; moments must not go backwards.
  void PressAt(Moment at, KeyPress key);
  // The moment of the last key typed.
  Moment LastKeyMoment() const { return last_key_; }
  bool KeysLeft() const { return next_ < keys_.size(); }

  // Copies of the screen at every Wait with a deadline (every Pause), when enabled.
  struct PauseShot {
    Moment began;
    Moment deadline;
    screen::Display display;
  };
  void RecordPauses(bool on) { record_pauses_ = on; }
  const std::vector<PauseShot>& Pauses() const { return pauses_; }
  // Called at every Wait without a deadline (every WaitKey that must wait).
  void OnKeyWait(std::function<void()> hook) { on_key_wait_ = std::move(hook); }

  // Called at every PollKey, after the poll's millisecond has passed.
  void OnPoll(std::function<void()> hook) { on_poll_ = std::move(hook); }
  // Moves the clock forward, as if the program had been busy.
  void Advance(Moment by) { now_ += by; }

  int Polls() const { return polls_; }
  int Waits() const { return waits_; }

  void Attach(const screen::Display& display, host::KeySink& keys) override;
  Moment Now() override { return now_; }
  void Deliver() override;
  bool Wait(std::optional<Moment> until) override;
  void AfterPoll(bool idle) override;

 private:
  struct Timed {
    Moment at;
    KeyPress key;
  };
  const screen::Display* display_ = nullptr;
  host::KeySink* sink_ = nullptr;
  Moment now_;
  Moment last_key_;
  std::vector<Timed> keys_;
  std::size_t next_ = 0;
  bool record_pauses_ = false;
  std::vector<PauseShot> pauses_;
  std::function<void()> on_key_wait_;
  std::function<void()> on_poll_;
  int polls_ = 0;
  int waits_ = 0;
};

}  // namespace taverin::game::testing
