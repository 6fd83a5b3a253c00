// The waits of a host on the real clock, and the cursor's blinking on it.
#include "host/common/live_loop.h"

#include <algorithm>

#include "host/common/shown_picture.h"

namespace taverin::host {

LiveLoop::LiveLoop(LiveFrontEnd& front_end) : front_end_(front_end), start_(clock_.Now()) {}

void LiveLoop::Attach(const Display& display, KeySink& keys) {
  display_ = &display;
  keys_ = &keys;
}

bool LiveLoop::Wait(std::optional<Moment> until) {
  if (front_end_.TakeEvents()) return true;
  while (!until || Now() < *until) {
    if (Sleep(until)) return true;
  }
  return false;
}

bool LiveLoop::Hand(const std::optional<PointerPress>& press, Moment now) {
  const bool queued = press && keys_ != nullptr && keys_->Point(*press);
  ShowAsking(now);
  return queued;
}

void LiveLoop::ShowAsking(Moment now) {
  const bool asking = pointer_.Asking(now);
  if (asking == asking_) return;
  asking_ = asking;
  front_end_.Asking(asking);
}

bool LiveLoop::PointerDown(const PointerContact& contact) {
  const Moment now = Now();
  return Hand(pointer_.Down(contact, now), now);
}

bool LiveLoop::PointerUp(std::int64_t id, PointerPress::Device device) {
  const Moment now = Now();
  return Hand(pointer_.Up(id, device, now), now);
}

void LiveLoop::PointerCancel(std::int64_t id, PointerPress::Device device) {
  pointer_.Cancel(id, device);
}

bool LiveLoop::Pad(std::int64_t pad, PadButton button, bool down) {
  const Moment now = Now();
  return HandPad(pads_.Button(pad, button, down, now, pointer_.Asking(now)), now);
}

bool LiveLoop::PadStick(std::int64_t pad, float x, float y) {
  const Moment now = Now();
  return HandPad(pads_.Stick(pad, x, y, now), now);
}

bool LiveLoop::HandPad(const PadOutcome& outcome, Moment now) {
  switch (outcome.kind) {
    case PadOutcome::Kind::kNothing:
      return false;
    case PadOutcome::Kind::kAsk:
      pointer_.Ask(now);
      ShowAsking(now);
      return false;
    case PadOutcome::Kind::kPress:
    case PadOutcome::Kind::kConfirmed:
      pointer_.Answered();
      ShowAsking(now);
      break;
    case PadOutcome::Kind::kRepeat:
      break;
  }
  return keys_ != nullptr && keys_->Press(outcome.key);
}

void LiveLoop::AskAgain() {
  const Moment now = Now();
  pointer_.Asked(now);
  ShowAsking(now);
}

void LiveLoop::AfterPoll(bool idle) {
  // A poll that found a key, or one between other calls, may be a step of the
  // computer's search: it must not be slowed, so nothing is drawn here. The events were
  // taken by Deliver at the start of the same PollKey. Only a program polling an empty
  // keyboard gets what it drew shown, and sleeps until something happens.
  if (idle) Sleep(std::nullopt);
}

bool LiveLoop::CursorBlinks() const {
  return display_ != nullptr && !display_->IsGraphics() && display_->CursorVisible();
}

bool LiveLoop::Sleep(std::optional<Moment> until) {
  const Moment now = Now();
  if (wake_ && now >= *wake_) {
    wake_.reset();
    front_end_.Woken();
  }
  // A press held long enough is due, and a question may have lapsed; so may a pad's
  // repeat or hold.
  if (Hand(pointer_.Due(now), now)) return true;
  if (HandPad(pads_.Due(now), now)) return true;
  const bool blinks = CursorBlinks();
  if (display_ != nullptr) {
    const ShownFrame frame = changes_.Next(*display_, blinks && CursorOnAfter(now - start_));
    if (frame.change.kind != PictureChange::Kind::kNothing) {
      if (const std::optional<Presentation> shown = front_end_.Show(frame)) {
        pointer_.Shown(*shown, frame.picture.width, frame.picture.height);
      }
    }
  }
  std::optional<Moment> wake = until;
  const auto sooner = [&wake](Moment when) { wake = wake ? std::min(*wake, when) : when; };
  if (blinks) sooner(start_ + NextBlinkAfter(now - start_));
  if (wake_) sooner(*wake_);
  if (const std::optional<Moment> change = pointer_.NextChange()) sooner(*change);
  if (const std::optional<Moment> change = pads_.NextChange()) sooner(*change);
  if (!wake) return front_end_.Sleep(std::nullopt);
  return front_end_.Sleep(std::max<Moment>(*wake - now, 0));
}

}  // namespace taverin::host
