// The loop of a host on the real clock, which the window and the page each own: the
// clock, the blinking text cursor, the picture shown when it changed, and sleeps that
// last until something falls due. It drives a front end that takes the events, shows
// the pictures and sleeps its own way.
#pragma once

#include <optional>

#include "host/common/day_clock.h"
#include "host/common/picture_changes.h"
#include "host/host.h"

namespace taverin::host {

class LiveFrontEnd {
 public:
  virtual ~LiveFrontEnd() = default;
  // Takes every waiting event; true when a key press was queued.
  virtual bool TakeEvents() = 0;
  // Shows the frame; `frame.change` is never kNothing.
  virtual void Show(const ShownFrame& frame) = 0;
  // Sleeps until an event arrives or `length` passes (no limit when empty) and takes
  // the events; true when a key press was queued.
  virtual bool Sleep(std::optional<Moment> length) = 0;
  // The moment asked for with LiveLoop::WakeAt has come.
  virtual void Woken() {}
};

class LiveLoop final : public Host {
 public:
  // The front end must outlive the loop.
  explicit LiveLoop(LiveFrontEnd& front_end);

  void Attach(const Display& display, KeySink& keys) override;
  Moment Now() override { return clock_.Now(); }
  void Deliver() override { front_end_.TakeEvents(); }
  bool Wait(std::optional<Moment> until) override;
  void AfterPoll(bool idle) override;

  // What the layer attached; empty before.
  const Display* Shown() const { return display_; }
  KeySink* Keys() const { return keys_; }

  // The output lost what it showed: the next sleep shows all of the picture first.
  void OutputLost() { changes_.Lose(); }
  // Whether the picture is to be shown again before the next sleep.
  bool ShowDue() const { return changes_.Lost(); }
  // Calls the front end's Woken once, at the first sleep at or after `when`; a sleep
  // lasts no longer than until then.
  void WakeAt(Moment when) { wake_ = when; }

 private:
  // Shows the picture if it changed, then sleeps until an event, `until`, the cursor's
  // next blink or the wake-up asked for; true when a key press was queued.
  bool Sleep(std::optional<Moment> until);
  bool CursorBlinks() const;

  LiveFrontEnd& front_end_;
  DayClock clock_;
  Moment start_;  // the cursor blinks from here
  const Display* display_ = nullptr;
  KeySink* keys_ = nullptr;
  PictureChanges changes_;
  std::optional<Moment> wake_;
};

}  // namespace taverin::host
