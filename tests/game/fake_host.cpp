// The scripted test host: exact, repeatable time and keys for in-process tests.
#include "fake_host.h"

#include <algorithm>

namespace taverin::game::testing {

void FakeHost::Type(const std::vector<KeyPress>& keys, Moment gap) {
  for (const KeyPress& key : keys) PressAt(last_key_ + gap, key);
}

void FakeHost::TypeText(std::string_view text, Moment gap) {
  for (const char c : text) PressAt(last_key_ + gap, Char(c));
}

void FakeHost::PressAt(Moment at, KeyPress key) {
  keys_.push_back({at, key});
  last_key_ = at;
}

void FakeHost::Attach(const screen::Display& display, host::KeySink& keys) {
  display_ = &display;
  sink_ = &keys;
}

void FakeHost::Deliver() {
  while (next_ < keys_.size() && keys_[next_].at <= now_) sink_->Press(keys_[next_++].key);
}

bool FakeHost::Wait(std::optional<Moment> until) {
  ++waits_;
  if (until && record_pauses_) pauses_.push_back({now_, *until, *display_});
  if (!until && on_key_wait_) on_key_wait_();
  while (next_ < keys_.size() && (!until || keys_[next_].at <= *until)) {
    now_ = std::max(now_, keys_[next_].at);
    if (sink_->Press(keys_[next_++].key)) {
      Deliver();
      return true;
    }
  }
  if (!until) throw screen::ProgramEnd{0};
  now_ = std::max(now_, *until);
  Deliver();
  return false;
}

void FakeHost::AfterPoll(bool idle) {
  ++polls_;
  now_ += kMs;
  if (on_poll_) on_poll_();
  if (idle) {
    if (next_ == keys_.size()) throw screen::ProgramEnd{0};
    // Skipping idle polls lands on the first poll's end at or after the next key,
    // exactly as polling 1 ms at a time would.
    const Moment at = keys_[next_].at;
    if (at > now_) now_ += (at - now_ + kMs - 1) / kMs * kMs;
  }
  Deliver();
}

}  // namespace taverin::game::testing
