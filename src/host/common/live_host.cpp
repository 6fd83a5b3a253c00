// The waits of a host on the real clock, and the cursor's blinking on it.
#include "host/common/live_host.h"

#include <algorithm>

#include "host/common/shown_picture.h"

namespace taverin::host {

LiveHost::LiveHost() : start_(clock_.Now()) {}

void LiveHost::Attach(const Display& display, KeySink& keys) {
  display_ = &display;
  keys_ = &keys;
}

Moment LiveHost::Now() { return clock_.Now(); }

void LiveHost::Deliver() { TakeEvents(); }

bool LiveHost::Wait(std::optional<Moment> until) {
  if (TakeEvents()) return true;
  while (!until || Now() < *until) {
    if (Sleep(until)) return true;
  }
  return false;
}

void LiveHost::AfterPoll(bool idle) {
  // A poll that found a key, or one between other calls, may be a step of the
  // computer's search: it must not be slowed, so nothing is drawn here. The events were
  // taken by Deliver at the start of the same PollKey. Only a program polling an empty
  // keyboard gets what it drew shown, and sleeps until something happens.
  if (idle) Sleep(std::nullopt);
}

std::optional<Moment> LiveHost::SleepLength(Moment now, std::optional<Moment> until) const {
  std::optional<Moment> wake = until;
  if (CursorBlinks()) {
    const Moment blink = start_ + NextBlinkAfter(now - start_);
    wake = until ? std::min(*until, blink) : blink;
  }
  if (!wake) return std::nullopt;
  return std::max<Moment>(*wake - now, 0);
}

bool LiveHost::CursorBlinks() const {
  return display_ != nullptr && !display_->IsGraphics() && display_->CursorVisible();
}

bool LiveHost::CursorOn(Moment now) const {
  return CursorBlinks() && CursorOnAfter(now - start_);
}

void LiveHost::PresentIfDue(Moment now) {
  if (display_ == nullptr) return;
  const bool cursor = CursorOn(now);
  if (shown_ && display_->Generation() == shown_generation_ && cursor == shown_cursor_) return;
  Present(cursor);
  shown_ = true;
  shown_generation_ = display_->Generation();
  shown_cursor_ = cursor;
}

}  // namespace taverin::host
