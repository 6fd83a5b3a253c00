// The waits of a host on the real clock, the cursor's blinking on it, and the recorded
// clock of a recording.
#include "host/common/live_loop.h"

#include <algorithm>
#include <array>
#include <utility>

#include "host/common/shown_picture.h"

namespace taverin::host {

// The recording of a run: its clock, its script and the inputs waiting for their moment.
struct LiveLoop::RecordingState {
  RecordingState(RecordingOutput& output, std::string_view name, std::string_view adapter, Moment real)
      : clock(real), script(output, name, clock.Start(), adapter) {}

  RecordedClock clock;
  ScriptRecorder script;
  // The clock moved by a step that a replay makes no stop inside (a look at the
  // keyboard, or a wait that ended on a whole millisecond), and the program has taken no
  // key since; no look at the keyboard began since.
  bool stepped = true;
  // The look at the keyboard that began last began so: a key given in it, before the
  // program reads one (an input that came while the program was busy, a pointer press's
  // next key), is written at the clock's millisecond, where a replay gives it at the
  // end of that step, with nothing of the program's between. Else it waits for the next
  // step.
  bool first = false;
  // A pointer press's key was held back in this look (PointerKeyNow).
  bool held = false;
  bool told = false;  // the front end knows that the recording stopped

  // The inputs that wait for their moment, in the order they came, their moments never
  // going backwards; more than the room for them at once are dropped, as a full key
  // queue drops a press.
  std::array<Input, 32> waiting;
  int first_waiting = 0;
  int waiting_count = 0;
  // The `n`th input that waits, from the first; the first taken out; one more put in.
  Input& Waiting(int n) {
    return waiting[static_cast<std::size_t>((first_waiting + n) % static_cast<int>(waiting.size()))];
  }
  Input TakeWaiting() {
    const Input input = Waiting(0);
    first_waiting = (first_waiting + 1) % static_cast<int>(waiting.size());
    --waiting_count;
    return input;
  }
  bool Due() { return waiting_count > 0 && Waiting(0).due <= clock.Now(); }
};

LiveLoop::LiveLoop(LiveFrontEnd& front_end, const RealClock* real_clock)
    : front_end_(front_end), real_clock_(real_clock), start_(RealNow()) {}

LiveLoop::~LiveLoop() = default;

void LiveLoop::Attach(const Display& display, KeySink& keys) {
  display_ = &display;
  keys_ = &keys;
}

Moment LiveLoop::Now() {
  replayable_ = false;
  if (recording_) return recording_->clock.Now();
  return std::max(RealNow(), floor_);
}

void LiveLoop::Deliver() {
  delivering_ = true;
  struct Done {
    bool& delivering;
    ~Done() { delivering = false; }
  } done{delivering_};
  ApplyLeft();
  if (recording_) {
    recording_->first = recording_->stepped;
    recording_->stepped = false;
    recording_->held = false;
  }
  front_end_.TakeEvents();
}

bool LiveLoop::Wait(std::optional<Moment> until) {
  if (recording_) return WaitRecorded(until);
  if (ApplyLeft() || front_end_.TakeEvents()) return true;
  return WaitReal(until);
}

bool LiveLoop::WaitReal(std::optional<Moment> until) {
  while (!until || RealNow() < *until) {
    if (Sleep(until)) return true;
    // A recording begun in the sleep waits by its own clock.
    if (recording_) return WaitRecorded(until);
  }
  return false;
}

void LiveLoop::AfterPoll(bool idle) {
  replayable_ = false;
  if (recording_) {
    AfterPollRecorded(idle);
    return;
  }
  if (ApplyLeft()) return;
  // A poll that found a key, or one between other calls, may be a step of the
  // computer's search: it must not be slowed, so nothing is drawn here. The events were
  // taken by Deliver at the start of the same PollKey. Only a program polling an empty
  // keyboard gets what it drew shown, and sleeps until something happens.
  if (idle) Sleep(std::nullopt);
}

bool LiveLoop::PointerKeyNow() {
  if (!recording_ || recording_->first) return true;
  recording_->held = true;
  return false;
}

void LiveLoop::Queued(KeyPress key) {
  replayable_ = false;
  if (!recording_) return;
  recording_->script.Key(recording_->clock.Written(), key);
  CheckRecording();
}

bool LiveLoop::Inputs::Press(KeyPress key) {
  return loop_.Take(Input{Input::Kind::kKey, 0, key, {}});
}

bool LiveLoop::Inputs::PressPointer(const PointerPress& press) {
  return loop_.Take(Input{Input::Kind::kPointer, 0, {}, press});
}

void LiveLoop::Screenshot() { Take(Input{Input::Kind::kScreenshot, 0, {}, {}}); }

bool LiveLoop::Take(const Input& input) {
  if (!recording_) {
    // What waited for its moment when a recording ended comes first.
    const bool queued = ApplyLeft();
    return Apply(input) || queued;
  }
  RecordingState& recording = *recording_;
  // A screenshot's shot shows the picture at a moment the clock moved to, which is
  // where a replay writes it.
  if (delivering_ && recording.first && recording.waiting_count == 0 &&
      input.kind != Input::Kind::kScreenshot) {
    return Apply(input);
  }
  Input later = input;
  later.due = delivering_ ? recording.clock.Soonest() : recording.clock.Arrival(RealNow());
  if (recording.waiting_count > 0) {
    later.due = std::max(later.due, recording.Waiting(recording.waiting_count - 1).due);
  }
  if (recording.waiting_count == static_cast<int>(recording.waiting.size())) return false;
  recording.Waiting(recording.waiting_count++) = later;
  return true;
}

bool LiveLoop::Apply(const Input& input) {
  switch (input.kind) {
    case Input::Kind::kKey:
      return keys_ != nullptr && keys_->Press(input.key);
    case Input::Kind::kPointer:
      return keys_ != nullptr && keys_->PressPointer(input.press);
    case Input::Kind::kScreenshot: {
      const std::string_view name = front_end_.Screenshot();
      if (!name.empty() && recording_) {
        recording_->script.Shot(recording_->clock.Written(), name);
        CheckRecording();
      }
      return false;
    }
  }
  return false;
}

bool LiveLoop::ApplyDue() {
  bool queued = false;
  while (recording_->Due()) queued = Apply(recording_->TakeWaiting()) || queued;
  return queued;
}

// A virtual clock's PollKey: 1 ms, and at an idle keyboard on to the next input (a
// replay goes on to its next key or shot there).
void LiveLoop::AfterPollRecorded(bool idle) {
  RecordingState& recording = *recording_;
  recording.first = false;
  recording.clock.Poll();
  recording.stepped = true;
  if (idle && !recording.Due()) {
    if (recording.waiting_count == 0) {
      Sleep(std::nullopt);
      // The recording may have ended in the sleep (the page's Record pressed again).
      if (!recording_) {
        ApplyLeft();
        return;
      }
    }
    if (recording.waiting_count > 0) recording.clock.PollUpTo(recording.Waiting(0).due);
  }
  ApplyDue();
}

// A virtual clock's wait: on to the next input, and for a pause (`until`) to its end
// once the real clock is there, or once an input came for a moment at or after it.
bool LiveLoop::WaitRecorded(std::optional<Moment> until) {
  recording_->first = false;
  front_end_.TakeEvents();
  // A pointer press's key held back in this look comes at the next millisecond, which
  // the program looks again at.
  if (!until && recording_ && recording_->held) {
    RecordingState& recording = *recording_;
    recording.held = false;
    recording.clock.MoveTo(recording.clock.Soonest());
    const bool queued = ApplyDue();
    recording.first = !queued;
    return queued;
  }
  // The recording may end in a sleep (the page's Record pressed again): the wait goes on
  // by the real clock.
  while (recording_) {
    RecordingState& recording = *recording_;
    if (recording.waiting_count > 0 && (!until || recording.Waiting(0).due < *until)) {
      recording.clock.MoveTo(recording.Waiting(0).due);
      if (ApplyDue()) {
        // A wait for a key is followed by the program taking one.
        recording.stepped = until.has_value();
        return true;
      }
      continue;
    }
    if (until && (recording.waiting_count > 0 || RealNow() >= *until)) {
      recording.clock.MoveTo(*until);
      ApplyDue();
      // A replay makes a stop inside a pause at every moment a key falls on.
      recording.stepped = recording.clock.Now() == recording.clock.Written();
      return false;
    }
    Sleep(until);
  }
  return ApplyLeft() || WaitReal(until);
}

bool LiveLoop::Record(RecordingOutput& output, std::string_view name, std::string_view adapter) {
  if (!replayable_ || recording_) return false;
  ApplyLeft();
  recording_ = std::make_unique<RecordingState>(output, name, adapter, RealNow());
  // The program is in a wait already, which goes on by the recorded clock.
  recording_->stepped = false;
  CheckRecording();
  return true;
}

std::string_view LiveLoop::StopRecording() {
  if (!recording_) return {};
  recording_->script.End(recording_->clock.Soonest());
  std::string_view stopped;
  if (!recording_->told) stopped = recording_->script.Stopped();
  floor_ = recording_->clock.Now();
  // What waits for its moment is given at the program's next look at the keyboard, as
  // without a recording (none comes after the end of the run).
  ended_ = std::move(recording_);
  return stopped;
}

bool LiveLoop::ApplyLeft() {
  if (!ended_) return false;
  const std::unique_ptr<RecordingState> ended = std::move(ended_);
  bool queued = false;
  while (ended->waiting_count > 0) queued = Apply(ended->TakeWaiting()) || queued;
  return queued;
}

void LiveLoop::CheckRecording() {
  if (!recording_ || recording_->told || recording_->script.Stopped().empty()) return;
  recording_->told = true;
  front_end_.RecordingStopped(recording_->script.Stopped());
}

bool LiveLoop::Hand(const std::optional<PointerPress>& press, Moment now) {
  const bool queued = press && Take(Input{Input::Kind::kPointer, 0, {}, *press});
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
  const Moment now = RealNow();
  return Hand(pointer_.Down(contact, now), now);
}

bool LiveLoop::PointerUp(std::int64_t id, PointerPress::Device device) {
  const Moment now = RealNow();
  return Hand(pointer_.Up(id, device, now), now);
}

void LiveLoop::PointerCancel(std::int64_t id, PointerPress::Device device) {
  pointer_.Cancel(id, device);
}

bool LiveLoop::Pad(std::int64_t pad, PadButton button, bool down) {
  const Moment now = RealNow();
  return HandPad(pads_.Button(pad, button, down, now, pointer_.Asking(now)), now);
}

bool LiveLoop::PadStick(std::int64_t pad, float x, float y) {
  const Moment now = RealNow();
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
  // Taken as the keyboard's keys are, and recorded alike.
  return keys_ != nullptr && Take(Input{Input::Kind::kKey, 0, outcome.key, {}});
}

void LiveLoop::AskAgain() {
  const Moment now = RealNow();
  pointer_.Asked(now);
  ShowAsking(now);
}

bool LiveLoop::CursorBlinks() const {
  return display_ != nullptr && !display_->IsGraphics() && display_->CursorVisible();
}

bool LiveLoop::Sleep(std::optional<Moment> until) {
  const Moment now = RealNow();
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
