// An in-process host for the tests of the layer and of the game: key presses at chosen
// moments on a virtual clock that moves 1 ms per PollKey and jumps to the next key or
// deadline in Wait, as the headless host's does, and a record of what the layer asked.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"

namespace taverin::testing {

using host::KeyPress;
using host::Moment;

// A key press at a moment of its own.
struct ScriptedPress {
  Moment moment = 0;
  KeyPress key;
};

// What a PollKey that finds the keyboard idle again costs.
enum class IdlePolls {
  kStep,       // 1 ms, as every other PollKey
  kSkipAhead,  // up to the poll that finds the next key, as the headless host skips
};

class FakeHost : public host::Host {
 public:
  // The status a run ends with, by default, when the program waits for a key (or skips
  // idle polls) and no key is left to come.
  static constexpr int kKeysRanOut = 99;

  explicit FakeHost(Moment start = 0, std::vector<ScriptedPress> presses = {},
                    IdlePolls idle_polls = IdlePolls::kStep, int status_when_keys_ran_out = kKeysRanOut);

  // Presses each key `gap` after the previous one (the first after the last key so
  // far, or after the start).
  void Type(const std::vector<KeyPress>& keys, Moment gap = host::kMomentsPerMillisecond);
  void TypeText(std::string_view text, Moment gap = host::kMomentsPerMillisecond);
  // A press at a moment of its own; moments must not go backwards.
  void PressAt(Moment at, KeyPress key);
  Moment LastKeyMoment() const { return last_key_; }
  bool KeysLeft() const { return next_ < presses_.size(); }

  // Moves the clock forward, as if the program had been busy.
  void Advance(Moment by) { now_ += by; }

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
  bool Point(int x, int y, host::PointerPress press = {});
  // How many times the layer asked to have a pointer press confirmed.
  int Asked() const { return asked_; }
  // Called at every PollKey, after the poll's millisecond has passed.
  void OnPoll(std::function<void()> hook) { on_poll_ = std::move(hook); }

  // Listens to the program's words (Host::Listen) and asks for them as the page does:
  // at every Wait and every idle PollKey, and when a sentence held back falls due.
  struct Said {
    Moment at;
    std::string text;
  };
  void ListenToNarration(bool on) { listening_ = on; }
  const std::vector<Said>& Narrated() const { return narrated_; }

  // What the layer asked: Deliver, Wait and PollKey calls, whether each PollKey was
  // idle, and the display's status if closed at every Wait. The last two grow with the
  // run; a long run turns them off, so that they do not count as its memory.
  void RecordEveryCall(bool on) { record_every_call_ = on; }
  int Deliveries() const { return deliveries_; }
  int Waits() const { return waits_; }
  int Polls() const { return polls_; }
  const std::vector<bool>& IdleFlags() const { return idle_flags_; }
  const std::vector<int>& StatusesWhileWaiting() const { return statuses_while_waiting_; }

  void Attach(const host::Display& display, host::KeySink& keys) override;
  Moment Now() override { return now_; }
  void Deliver() override;
  bool Wait(std::optional<Moment> until) override;
  void AfterPoll(bool idle) override;
  void AskAgain() override { ++asked_; }
  bool Listen(host::Narrator& narrator) override {
    narrator_ = &narrator;
    return listening_;
  }

 private:
  // Queues every press due by now; true when at least one was queued.
  bool QueueDue();
  // Asks the narrator what to say now, while listening.
  void AskNarrator();
  // Lets the clock run to `until`, asking the narrator on the way when a sentence it
  // held back falls due.
  void RunClockTo(Moment until);
  [[noreturn]] void EndRun() const { throw host::ProgramEnd{status_when_keys_ran_out_}; }

  Moment now_;
  Moment last_key_;
  std::vector<ScriptedPress> presses_;
  std::size_t next_ = 0;
  IdlePolls idle_polls_;
  int status_when_keys_ran_out_;
  const host::Display* display_ = nullptr;
  host::KeySink* sink_ = nullptr;

  bool record_pauses_ = false;
  bool record_every_call_ = true;
  std::vector<PauseShot> pauses_;
  std::function<void()> on_key_wait_;
  bool pointed_ = false;  // a pointer press queued a key since the last Wait began
  int asked_ = 0;
  std::function<void()> on_poll_;
  bool listening_ = false;
  host::Narrator* narrator_ = nullptr;
  std::optional<Moment> ask_again_;
  std::vector<Said> narrated_;
  int deliveries_ = 0;
  int waits_ = 0;
  int polls_ = 0;
  std::vector<bool> idle_flags_;
  std::vector<int> statuses_while_waiting_;
};

// The status of the ProgramEnd that `action` ends with, or nothing when it returns.
template <typename Action>
std::optional<int> EndStatus(Action&& action) {
  try {
    action();
  } catch (const host::ProgramEnd& end) {
    return end.status;
  }
  return std::nullopt;
}

}  // namespace taverin::testing
