// The game tests' host: the headless host made afresh on the presses still to come.
#include "support/game_host.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

#include "support/key_tokens.h"

namespace taverin::game::testing {
namespace {

using host::headless::ParseScript;
using host::headless::Script;

// The script's token for a press.
std::string TokenOf(KeyPress key) {
  for (const taverin::testing::KeyToken& token : taverin::testing::KeyTokens()) {
    // Tokens are resolved by the headless host's own function, so the one chosen stands for the
    // same code and scan; tokens that give no press are passed over.
    const std::optional<KeyPress> press = host::headless::KeyOfToken(token.text);
    if (press && press->code == key.code && press->scan == key.scan) return token.text;
  }
  throw std::logic_error("no script token presses (" + std::to_string(key.code) + ", " +
                         std::to_string(key.scan) + ")");
}

// `ms` milliseconds of waits, in tokens of at most the longest wait a script takes.
std::string WaitTokens(std::int64_t ms) {
  std::string text;
  // Each step takes off what its token waited: five milliseconds more than twice the limit give
  // two full tokens and a "wait:5". Zero gives no text.
  for (; ms > 0; ms -= std::min(ms, host::headless::kMaxMilliseconds)) {
    text += "wait:" + std::to_string(std::min(ms, host::headless::kMaxMilliseconds)) + " ";
  }
  return text;
}

}  // namespace

// No headless host is made yet; stale_ starts true, so the first call of Headless() makes it.
GameHost::GameHost(Moment start) : start_(start), last_key_(start) {}

void GameHost::Type(const std::vector<KeyPress>& keys, Moment gap) {
  for (const KeyPress& key : keys) PressAt(last_key_ + gap, key);
}

void GameHost::TypeText(std::string_view text, Moment gap) {
  for (const char c : text) PressAt(last_key_ + gap, Char(c));
}

void GameHost::PressAt(Moment at, KeyPress key) {
  presses_.push_back({at, key});
  last_key_ = at;
  // Marking the host stale puts off the new script until the next call that needs it, so a whole
  // run of typed keys costs one rebuild.
  stale_ = true;
}

bool GameHost::KeysLeft() {
  // Now() may rebuild the script, which sets the due moments, so it must come before they are
  // compared.
  const Moment now = Now();
  return std::any_of(presses_.begin(), presses_.end(),
                     [now](const Press& press) { return press.due > now; });
}

void GameHost::Advance(Moment by) {
  start_ = Now() + by;
  stale_ = true;
}

host::headless::HeadlessHost& GameHost::Headless() {
  if (!stale_) return *headless_;
  // The new host takes up the clock where the old one left it, or later when Advance has moved
  // start_ ahead.
  if (headless_) start_ = std::max(start_, headless_->Now());
  // The script goes on from the presses that no host call has pressed yet; those due
  // before its start come at once.
  std::string text = "gap:0 ";
  std::int64_t previous_ms = 0;
  for (std::size_t i = 0; i < presses_.size(); ++i) {
    Press& press = presses_[i];
    // Both tests are needed: a press not yet scripted still has due 0 and would otherwise pass for
    // one already pressed.
    if (i < scripted_ && press.due <= pressed_until_) continue;
    // Rounds up to a whole millisecond from start_, and not below the press before: one moment
    // past 2 ms becomes 3, and an overdue press becomes 0 when it is first.
    const std::int64_t ms = std::max<std::int64_t>(
        previous_ms, (press.at - start_ + kMs - 1) / kMs);
    // Waits are relative to the previous press: presses at 5 and 8 ms are written with waits of 5
    // and 3.
    text += WaitTokens(ms - previous_ms) + TokenOf(press.key) + " ";
    press.due = start_ + ms * kMs;
    previous_ms = ms;
  }
  text += WaitTokens(host::headless::kMaxMilliseconds);
  auto script = ParseScript(std::move(text));
  headless_.emplace(std::get<Script>(std::move(script)), start_);
  // A host made afresh has no display or sink until it is attached again.
  if (display_ != nullptr) headless_->Attach(*display_, *sink_);
  scripted_ = presses_.size();
  stale_ = false;
  return *headless_;
}

void GameHost::Attach(const host::Display& display, host::KeySink& keys) {
  display_ = &display;
  sink_ = &keys;
  Headless().Attach(display, keys);
}

void GameHost::Deliver() {
  Headless().Deliver();
  // Notes how far the clock has come, so that the next rebuild leaves out the presses already
  // made.
  Pressed();
}

bool GameHost::Wait(std::optional<Moment> until) {
  ++waits_;
  if (until && record_pauses_) pauses_.push_back({Now(), *until, *display_});
  pointed_ = false;
  AskNarrator();
  if (!until && on_key_wait_) on_key_wait_();
  if (pointed_) return true;
  // A sentence due exactly at the deadline is left to the next Wait or idle poll, as the deadline
  // ends this wait first.
  while (ask_again_ && (!until || *ask_again_ < *until)) {
    if (WaitForHeldSentence()) return true;
  }
  const bool queued = Headless().Wait(until);
  Pressed();
  return queued;
}

bool GameHost::PressPointer(int x, int y, host::PointerPress press) {
  press.x = x;
  press.y = y;
  const bool queued = sink_->PressPointer(press);
  pointed_ = pointed_ || queued;
  return queued;
}

void GameHost::AfterPoll(bool idle) {
  ++polls_;
  if (idle) {
    AskNarrator();
    // A key that comes before the sentence held back is the next poll's.
    if (ask_again_ && WaitForHeldSentence()) return;
  }
  Headless().AfterPoll(idle);
  Pressed();
  if (on_poll_) on_poll_();
}

void GameHost::AskNarrator() {
  if (!listening_ || narrator_ == nullptr) return;
  const host::Narrator::Words words = narrator_->Tell(Now());
  if (words.said) narrated_.push_back({Now(), *words.said});
  ask_again_ = words.again;
}

bool GameHost::WaitForHeldSentence() {
  const Moment due = *ask_again_;
  const bool queued = Headless().Wait(due);
  Pressed();
  // ask_again_ stays set when a key comes first, so the sentence is still owed until the narrator
  // is next asked.
  if (queued) return true;
  AskNarrator();
  // Without this, a narrator that repeats the same moment would keep the loop in Wait going
  // without end.
  if (ask_again_ && *ask_again_ <= due) ask_again_.reset();  // not later: asked no more
  return false;
}

}  // namespace taverin::game::testing
