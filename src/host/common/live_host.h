// What the window host and the page host share: the real clock, the blinking text
// cursor, and waits made of two steps each host does its own way, taking its events
// and sleeping until the next one.
#pragma once

#include <cstdint>
#include <optional>

#include "host/common/day_clock.h"
#include "host/host.h"

namespace taverin::host {

class LiveHost : public Host {
 public:
  void Attach(const Display& display, KeySink& keys) final;
  Moment Now() final;
  void Deliver() final;
  bool Wait(std::optional<Moment> until) final;
  void AfterPoll(bool idle) final;

 protected:
  LiveHost();

  // Takes every waiting event; true when a key or pointer press was queued.
  virtual bool TakeEvents() = 0;
  // Shows the picture if it changed, then sleeps until an event arrives, `until`
  // passes or the cursor's next blink falls due (see SleepLength), and takes the events;
  // true when a key or pointer press was queued.
  virtual bool Sleep(std::optional<Moment> until) = 0;
  // Shows the display, the text cursor on or off.
  virtual void Present(bool cursor_on) = 0;

  // Presents the display when it changed since it was last shown, when the cursor's
  // phase at `now` did, or when shown_ was cleared (the output lost the picture).
  void PresentIfDue(Moment now);

  // How long a sleep begun at `now` may last, never less than 0: until `until`, or
  // sooner until the cursor's next blink while it blinks; empty for a sleep until the
  // next event.
  std::optional<Moment> SleepLength(Moment now, std::optional<Moment> until) const;
  bool CursorBlinks() const;
  bool CursorOn(Moment now) const;

  // Set by Attach.
  const Display* display_ = nullptr;
  KeySink* keys_ = nullptr;
  // Whether the output shows the picture as last presented.
  bool shown_ = false;

 private:
  DayClock clock_;
  Moment start_;  // the cursor blinks from here
  std::uint64_t shown_generation_ = 0;
  bool shown_cursor_ = false;
};

}  // namespace taverin::host
