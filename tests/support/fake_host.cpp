// The fake host: exact, repeatable time and keys for in-process tests.
#include "support/fake_host.h"

#include <algorithm>
#include <utility>

#include "host/keyboard.h"

namespace taverin::testing {

namespace {
// Plays scripted presses against a virtual clock, so a run waits for no real time. The presses lie
// in order of moment, and next_ marks the first one not yet handed to the sink. Wait and AfterPoll
// move now_ and then call QueueDue, which hands over what has fallen due; longer moves go through
// RunClockTo, so that held-back sentences are asked for at their own moments. Attach must come
// before the first press falls due, since QueueDue uses the sink.
constexpr Moment kMs = host::kMomentsPerMillisecond;
}  // namespace

// last_key_ is declared before presses_, so it reads the last press before the vector is moved
// from.
FakeHost::FakeHost(Moment start, std::vector<ScriptedPress> presses, IdlePolls idle_polls,
                   int status_when_keys_ran_out)
    : now_(start),
      last_key_(presses.empty() ? start : presses.back().moment),
      presses_(std::move(presses)),
      idle_polls_(idle_polls),
      status_when_keys_ran_out_(status_when_keys_ran_out) {}

void FakeHost::Type(const std::vector<KeyPress>& keys, Moment gap) {
  for (const KeyPress& key : keys) PressAt(last_key_ + gap, key);
}

void FakeHost::TypeText(std::string_view text, Moment gap) {
  for (const char c : text) PressAt(last_key_ + gap, host::keyboard::Typing(c));
}

void FakeHost::PressAt(Moment at, KeyPress key) {
  presses_.push_back({at, key});
  last_key_ = at;
}

void FakeHost::Attach(const host::Display& display, host::KeySink& keys) {
  display_ = &display;
  sink_ = &keys;
}

void FakeHost::Deliver() {
  ++deliveries_;
  QueueDue();
}

bool FakeHost::Wait(std::optional<Moment> until) {
  ++waits_;
  if (record_every_call_) statuses_while_waiting_.push_back(display_->ExitStatusOnClose());
  if (until && record_pauses_) pauses_.push_back({now_, *until, *display_});
  // Cleared before the hook runs, so that only a pointer press made during this Wait can end it.
  pointed_ = false;
  AskNarrator();
  if (!until && on_key_wait_) on_key_wait_();
  if (pointed_) return true;
  for (;;) {
    // A press exactly at the deadline still counts as a key, not as a timeout.
    const bool press_next = KeysLeft() && (!until || presses_[next_].moment <= *until);
    if (!press_next) {
      if (!until) {
        // A sentence still held back gets its moment before EndRun throws.
        if (ask_again_) RunClockTo(*ask_again_);
        EndRun();
      }
      RunClockTo(*until);
      QueueDue();
      return false;
    }
    RunClockTo(presses_[next_].moment);
    // A press dropped on a full queue does not end the wait.
    if (QueueDue()) return true;
  }
}

bool FakeHost::Point(int x, int y, host::PointerPress press) {
  press.x = x;
  press.y = y;
  const bool queued = sink_->Point(press);
  pointed_ = pointed_ || queued;
  return queued;
}

void FakeHost::AfterPoll(bool idle) {
  ++polls_;
  if (record_every_call_) idle_flags_.push_back(idle);
  now_ += kMs;
  if (on_poll_) on_poll_();
  if (idle) AskNarrator();
  if (idle && idle_polls_ == IdlePolls::kSkipAhead) {
    if (!KeysLeft()) {
      if (ask_again_) RunClockTo(*ask_again_);
      EndRun();
    }
    // Skipping idle polls lands on the first poll's end at or after the next key,
    // exactly as polling 1 ms at a time would.
    const Moment at = presses_[next_].moment;
    // A key two milliseconds and one moment ahead moves the clock three milliseconds.
    if (at > now_) RunClockTo(now_ + (at - now_ + kMs - 1) / kMs * kMs);
  }
  QueueDue();
}

void FakeHost::AskNarrator() {
  if (!listening_ || narrator_ == nullptr) return;
  const host::Narrator::Words words = narrator_->Tell(now_);
  if (words.said) narrated_.push_back({now_, *words.said});
  ask_again_ = words.again;
}

void FakeHost::RunClockTo(Moment until) {
  while (ask_again_ && *ask_again_ <= until) {
    const Moment due = *ask_again_;
    // A sentence may have fallen due while the clock was moved by other means; the clock must not
    // go back to it.
    now_ = std::max(now_, due);
    AskNarrator();
    if (ask_again_ && *ask_again_ <= due) break;  // not later: asked no more
  }
  now_ = std::max(now_, until);
}

bool FakeHost::QueueDue() {
  bool queued = false;
  while (KeysLeft() && presses_[next_].moment <= now_) {
    // Press stands before `queued` so that the short circuit cannot skip it after a first success.
    queued = sink_->Press(presses_[next_].key) || queued;
    // A press the sink refused is passed over too, not offered again.
    ++next_;
  }
  return queued;
}

}  // namespace taverin::testing
