// The host of the in-process game tests, and the keys they press: the real headless
// host on a script of the presses still to come, with a record of what the game asked.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/headless/headless_host.h"
#include "host/keyboard.h"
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

// The headless host, from noon on: its virtual clock, its presses and the end of its
// script are the program's own. The keys a test types become a script, from the
// moment the clock has reached when they are typed (or moved to), which a headless host
// made afresh then runs; a script's end lies an hour after its last key, so the run
// ends with status 0 when the keys have run out and the game waits for one (or polls
// an empty keyboard), as a headless run does at the end of its script.
class GameHost : public host::Host {
 public:
  explicit GameHost(Moment start = kNoon);

  // Presses each key `gap` after the previous one (the first after the last key so
  // far, or after the start).
  void Type(const std::vector<KeyPress>& keys, Moment gap = kMs);
  void TypeText(std::string_view text, Moment gap = kMs);
  // A press at a moment of its own; moments must not go backwards. A press falls on a
  // whole millisecond after the moment its script starts at.
  void PressAt(Moment at, KeyPress key);
  Moment LastKeyMoment() const { return last_key_; }
  bool KeysLeft();

  // Moves the clock forward, as if the program had been busy.
  void Advance(Moment by);

  // Copies of the screen at every Wait with a deadline (every Pause), when asked for.
  struct PauseShot {
    Moment began;
    Moment deadline;
    host::Display display;
  };
  void RecordPauses(bool on) { record_pauses_ = on; }
  const std::vector<PauseShot>& Pauses() const { return pauses_; }
  // Called at every Wait without a deadline (every WaitKey that must wait).
  void OnKeyWait(std::function<void()> hook) { on_key_wait_ = std::move(hook); }
  // A pointer press at pixel (x, y) of the picture, now (a mouse's, unless `press` says
  // otherwise); from within an OnKeyWait hook, a key it queues ends that wait as a key
  // press would.
  bool PressPointer(int x, int y, host::PointerPress press = {});
  // How many times the layer asked to have a pointer press confirmed.
  int Asked() const { return asked_; }
  // Called at every PollKey, after the poll's millisecond has passed.
  void OnPoll(std::function<void()> hook) { on_poll_ = std::move(hook); }
  int Waits() const { return waits_; }
  int Polls() const { return polls_; }

  // Listens to the program's words (Host::Listen) and asks for them as the page does:
  // at every Wait and every idle PollKey, and when a sentence held back falls due.
  struct Said {
    Moment at;
    std::string text;
  };
  void ListenToNarration(bool on) { listening_ = on; }
  const std::vector<Said>& Narrated() const { return narrated_; }

  void Attach(const host::Display& display, host::KeySink& keys) override;
  Moment Now() override { return Headless().Now(); }
  void Deliver() override;
  bool Wait(std::optional<Moment> until) override;
  void AfterPoll(bool idle) override;
  void AskAgain() override { ++asked_; }
  bool Listen(host::Narrator& narrator) override {
    narrator_ = &narrator;
    return listening_;
  }

 private:
  struct Press {
    Moment at;
    KeyPress key;
    Moment due = 0;  // when its script presses it
  };

  // The headless host, made afresh on the presses to come when keys were typed or the
  // clock moved since it was made.
  host::headless::HeadlessHost& Headless();
  // After a call of the headless host: it has pressed every key due by its clock.
  void Pressed() { pressed_until_ = headless_->Now(); }
  // Asks the narrator what to say now, while listening.
  void AskNarrator();
  // Lets the clock run to a sentence held back, unless a key comes first; true when a
  // key came.
  bool WaitForHeldSentence();

  std::optional<host::headless::HeadlessHost> headless_;
  Moment start_;
  Moment last_key_;
  std::vector<Press> presses_;
  std::size_t scripted_ = 0;  // presses_ before this one are in a script made already
  Moment pressed_until_ = -1;  // the scripts' presses due by then have been pressed
  bool stale_ = true;
  const host::Display* display_ = nullptr;
  host::KeySink* sink_ = nullptr;

  bool record_pauses_ = false;
  std::vector<PauseShot> pauses_;
  std::function<void()> on_key_wait_;
  bool pointed_ = false;  // a pointer press queued a key since the last Wait began
  int asked_ = 0;
  std::function<void()> on_poll_;
  int waits_ = 0;
  int polls_ = 0;
  bool listening_ = false;
  host::Narrator* narrator_ = nullptr;
  std::optional<Moment> ask_again_;
  std::vector<Said> narrated_;
};

}  // namespace taverin::game::testing
