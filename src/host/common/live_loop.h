// The loop of a host on the real clock, which the window and the page each own: the
// clock, the blinking text cursor, the picture shown when it changed, the pointer's
// presses on it, a gamepad's presses, and sleeps that last until something falls due. It drives a front end
// that takes the events, shows the pictures and sleeps its own way.
#pragma once

#include <cstdint>
#include <optional>

#include "host/common/day_clock.h"
#include "host/common/pad_meaning.h"
#include "host/common/picture_changes.h"
#include "host/common/pointer_input.h"
#include "host/common/presentation.h"
#include "host/host.h"

namespace taverin::host {

class LiveFrontEnd {
 public:
  virtual ~LiveFrontEnd() = default;
  // Takes every waiting event; true when a key press was queued.
  virtual bool TakeEvents() = 0;
  // Shows the frame; `frame.change` is never kNothing. Returns where the picture now
  // stands on the output; none when it was not shown (the output has no area).
  virtual std::optional<Presentation> Show(const ShownFrame& frame) = 0;
  // Sleeps until an event arrives or `length` passes (no limit when empty) and takes
  // the events; true when a key press was queued.
  virtual bool Sleep(std::optional<Moment> length) = 0;
  // The moment asked for with LiveLoop::WakeAt has come.
  virtual void Woken() {}
  // Whether the program awaits the confirmation of a pointer press it asked for (see
  // Host::AskAgain), for the front end to show: called as it changes.
  virtual void Asking(bool asking) = 0;
  // The program's words for its picture (Host::Listen): a front end that reads them out
  // keeps `narrator` and returns true.
  virtual bool Listen(Narrator& narrator) {
    static_cast<void>(narrator);
    return false;
  }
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
  void AskAgain() override;
  bool Listen(Narrator& narrator) override { return front_end_.Listen(narrator); }

  // What the layer attached; empty before.
  const Display* Shown() const { return display_; }
  KeySink* Keys() const { return keys_; }

  // The pointer's contacts with the output as the front end takes them (see
  // PointerInput); each is true when it queued a key.
  bool PointerDown(const PointerContact& contact);
  bool PointerUp(std::int64_t id, PointerPress::Device device);
  void PointerCancel(std::int64_t id, PointerPress::Device device);

  // The pads as the front end reads them (see PadInput): a button of pad `pad` went
  // down or up, its left stick moved, the pad is gone. Each is true when it queued a
  // key, which reaches the keys as the keyboard's do.
  bool Pad(std::int64_t pad, PadButton button, bool down);
  bool PadStick(std::int64_t pad, float x, float y);
  void PadGone(std::int64_t pad) { pads_.Gone(pad); }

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
  // Hands a pointer press to the layer at `now`; true when it queued a key.
  bool Hand(const std::optional<PointerPress>& press, Moment now);
  // Tells the front end when the pointer's asking changed by `now`.
  void ShowAsking(Moment now);
  // Carries out what a pad's change does at `now`; true when it queued a key. A pad's
  // question is the pointer's: one shows, and a press of either answers it.
  bool HandPad(const PadOutcome& outcome, Moment now);

  LiveFrontEnd& front_end_;
  DayClock clock_;
  Moment start_;  // the cursor blinks from here
  const Display* display_ = nullptr;
  KeySink* keys_ = nullptr;
  PictureChanges changes_;
  std::optional<Moment> wake_;
  PointerInput pointer_;
  PadInput pads_;
  bool asking_ = false;  // as the front end was told last
};

}  // namespace taverin::host
