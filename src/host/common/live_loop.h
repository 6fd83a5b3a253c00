// The loop of a host on the real clock, which the window and the page each own: the
// clock, the blinking text cursor, the picture shown when it changed, the pointer's
// presses on it, a gamepad's presses, sleeps that last until something falls due, and
// the recording of what is played. It drives a front end that takes the events, shows
// the pictures and sleeps its own way.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/common/day_clock.h"
#include "host/common/pad_meaning.h"
#include "host/common/picture_changes.h"
#include "host/common/pointer_input.h"
#include "host/common/presentation.h"
#include "host/common/recorded_clock.h"
#include "host/common/recorder.h"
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
  // Takes the screenshot the user asked for (LiveLoop::Screenshot) of what the screen
  // shows now: the name of its file (kept until the next screenshot), for a recording's
  // script to name its shot after; empty when it was not saved.
  virtual std::string_view Screenshot() { return {}; }
  // The recording stopped while the play goes on: its output failed for `reason`.
  virtual void RecordingStopped(std::string_view /*reason*/) {}
  // The program's words for its picture (Host::Listen): a front end that reads them out
  // keeps `narrator` and returns true.
  virtual bool Listen(Narrator& /*narrator*/) { return false; }
};

// The real moment, as a live loop reads it: the local time of day (DayClock) but where a
// test plays a whole run on a clock of its own.
class RealClock {
 public:
  virtual ~RealClock() = default;
  virtual Moment Now() const = 0;
};

class LiveLoop final : public Host {
 public:
  // The front end, and the clock when one is given, must outlive the loop.
  explicit LiveLoop(LiveFrontEnd& front_end, const RealClock* real_clock = nullptr);
  ~LiveLoop() override;

  void Attach(const Display& display, KeySink& keys) override;
  // The clock the program reads: the real one, or the recorded one while recording.
  Moment Now() override;
  void Deliver() override;
  bool Wait(std::optional<Moment> until) override;
  void AfterPoll(bool idle) override;
  void AskAgain() override;
  bool PointerKeyNow() override;
  void Queued(KeyPress key) override;
  bool Listen(Narrator& narrator) override { return front_end_.Listen(narrator); }

  // The real moment, for the front end's own times.
  Moment RealNow() const { return real_clock_ != nullptr ? real_clock_->Now() : day_clock_.Now(); }

  // What the layer attached; empty before.
  const Display* Shown() const { return display_; }
  // Where the front end puts the key presses it takes: into the layer's key queue at
  // once, or while recording as the recorded clock comes to them. Empty before the
  // layer attached.
  KeySink* Keys() { return keys_ != nullptr ? &inputs_ : nullptr; }

  // The pointer's contacts with the output as the front end takes them (see
  // PointerInput); each is true when it queued a key (or, while recording, will).
  bool PointerDown(const PointerContact& contact);
  bool PointerUp(std::int64_t id, PointerPress::Device device);
  void PointerCancel(std::int64_t id, PointerPress::Device device);
  // The user asked for a screenshot: the front end's Screenshot takes it, at once or,
  // while recording, at the moment the script can write its shot at.
  void Screenshot();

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
  // Calls the front end's Woken once, at the first sleep at or after `when` (a real
  // moment); a sleep lasts no longer than until then.
  void WakeAt(Moment when) { wake_ = when; }

  // Records the run from here on into `output` (which outlives the recording), as a
  // script whose first line replays `name` (as a shell reads it) on `adapter` ("vga"
  // or "ega"), on the recorded clock from now on. False, and nothing recorded, when the
  // run has gone too far to be replayed from its start: the program took a key, read
  // the clock or polled the keyboard.
  bool Record(RecordingOutput& output, std::string_view name, std::string_view adapter);
  bool Recording() const { return recording_ != nullptr; }
  // Ends the recording with the end of the run at the clock now; why it could not write
  // its end, if it failed there (a failure before was told to the front end), else
  // nothing. The program's clock goes on from the recorded one, never backwards.
  std::string_view StopRecording();

 private:
  // What the front end hands over: a key press, a pointer press, a screenshot asked for.
  struct Input {
    enum class Kind { kKey, kPointer, kScreenshot };
    Kind kind = Kind::kKey;
    Moment due = 0;  // on the recorded clock
    KeyPress key{};
    PointerPress press{};
  };
  // The front end's presses, as the layer's key sink takes them.
  class Inputs final : public KeySink {
   public:
    explicit Inputs(LiveLoop& loop) : loop_(loop) {}
    bool Press(KeyPress key) override;
    bool PressPointer(const PointerPress& press) override;

   private:
    LiveLoop& loop_;
  };
  struct RecordingState;

  // Gives the layer an input now, or while recording when its moment has come; true
  // when it queued a key (while recording, when it is to be given later: a wait looks).
  bool Take(const Input& input);
  // Gives the input to the layer (or takes the screenshot) now; true when a key was
  // queued.
  bool Apply(const Input& input);
  // While recording: gives every input whose moment the clock has reached, in order.
  bool ApplyDue();
  // Gives the inputs that waited for their moment when the recording ended.
  bool ApplyLeft();
  bool WaitReal(std::optional<Moment> until);
  bool WaitRecorded(std::optional<Moment> until);
  void AfterPollRecorded(bool idle);
  // Tells the front end once that the recording stopped.
  void CheckRecording();

  // Shows the picture if it changed, then sleeps until an event, `until` (a real
  // moment), the cursor's next blink or the wake-up asked for; true when a key press was
  // queued.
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
  const RealClock* real_clock_;
  DayClock day_clock_;
  Moment start_;  // the cursor blinks from here
  const Display* display_ = nullptr;
  KeySink* keys_ = nullptr;
  Inputs inputs_{*this};
  PictureChanges changes_;
  std::optional<Moment> wake_;
  PointerInput pointer_;
  PadInput pads_;
  bool asking_ = false;  // as the front end was told last
  // Whether a run replayed from its start would come to where this one stands, the
  // clock aside: the program has taken no key, read no clock and polled no keyboard.
  bool replayable_ = true;
  bool delivering_ = false;  // in Deliver: the program begins a look at the keyboard
  std::unique_ptr<RecordingState> recording_;
  // A recording that ended, until the program's next look at the keyboard gives the
  // inputs that waited in it for their moment.
  std::unique_ptr<RecordingState> ended_;
  // The least the program's clock reads once a recording has ended.
  Moment floor_ = 0;
};

}  // namespace taverin::host
