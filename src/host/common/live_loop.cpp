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
  const bool blinks = CursorBlinks();
  if (display_ != nullptr) {
    const ShownFrame frame = changes_.Next(*display_, blinks && CursorOnAfter(now - start_));
    if (frame.change.kind != PictureChange::Kind::kNothing) front_end_.Show(frame);
  }
  std::optional<Moment> wake = until;
  const auto sooner = [&wake](Moment when) { wake = wake ? std::min(*wake, when) : when; };
  if (blinks) sooner(start_ + NextBlinkAfter(now - start_));
  if (wake_) sooner(*wake_);
  if (!wake) return front_end_.Sleep(std::nullopt);
  return front_end_.Sleep(std::max<Moment>(*wake - now, 0));
}

}  // namespace taverin::host
