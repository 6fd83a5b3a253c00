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
  // A press held long enough is due, and a question may have lapsed.
  if (Hand(pointer_.Due(now), now)) return true;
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
  if (!wake) return front_end_.Sleep(std::nullopt);
  return front_end_.Sleep(std::max<Moment>(*wake - now, 0));
}

}  // namespace taverin::host
