// The layer's tests run a screen on a fake host of their own: presses at chosen moments
// on a virtual clock that moves 1 ms per PollKey, idle or not, and jumps to the next key
// or deadline in Wait; a record of what the layer asked; and a status of its own when
// the keys have run out, told apart from every status the layer ends a run with.
#pragma once

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "screen/screen.h"
#include "support/screen_probe.h"
#include "support/screen_text.h"

namespace taverin::screen::testing {

// A key press at a moment of its own.
struct ScriptedPress {
  Moment moment = 0;
  host::KeyPress key;
};

class FakeHost : public host::Host {
 public:
  // The status a run ends with when the program waits for a key and none is left.
  static constexpr int kKeysRanOut = 99;

  explicit FakeHost(Moment start = 0, std::vector<ScriptedPress> presses = {})
      : now_(start), presses_(std::move(presses)) {}

  // What the layer asked: Deliver, Wait and PollKey calls, and whether each PollKey was
  // idle.
  int Deliveries() const { return deliveries_; }
  int Waits() const { return waits_; }
  const std::vector<bool>& IdleFlags() const { return idle_flags_; }
  // The user closes the host at the next Wait, as a window is closed.
  void CloseAtNextWait() { closing_ = true; }

  void Attach(const host::Display& display, host::KeySink& keys) override {
    display_ = &display;
    sink_ = &keys;
  }
  Moment Now() override { return now_; }
  void Deliver() override {
    ++deliveries_;
    QueueDue();
  }
  bool Wait(std::optional<Moment> until) override {
    ++waits_;
    if (closing_) throw host::Closed{};
    for (;;) {
      const bool left = next_ < presses_.size();
      if (!left || (until && presses_[next_].moment > *until)) {
        if (!until) throw host::ProgramEnd{kKeysRanOut};
        now_ = std::max(now_, *until);
        QueueDue();
        return false;
      }
      now_ = std::max(now_, presses_[next_].moment);
      // A press dropped on a full queue does not end the wait.
      if (QueueDue()) return true;
    }
  }
  void AfterPoll(bool idle) override {
    idle_flags_.push_back(idle);
    now_ += host::kMomentsPerMillisecond;
    QueueDue();
  }

 private:
  // Queues every press due by now; true when at least one was queued.
  bool QueueDue() {
    bool queued = false;
    for (; next_ < presses_.size() && presses_[next_].moment <= now_; ++next_) {
      queued = sink_->Press(presses_[next_].key) || queued;
    }
    return queued;
  }

  Moment now_;
  std::vector<ScriptedPress> presses_;
  std::size_t next_ = 0;
  const host::Display* display_ = nullptr;
  host::KeySink* sink_ = nullptr;
  int deliveries_ = 0;
  std::vector<bool> idle_flags_;
  int waits_ = 0;
  bool closing_ = false;
};

// The status of the ProgramEnd that `action` ends with, or nothing when it returns.
template <typename Action>
std::optional<int> EndStatus(Action&& action) {
  try {
    action();
  } catch (const host::ProgramEnd& end) {
    return end.status;
  }
  return std::nullopt;
}

// A screen on a fake host, attached as RunProgram would attach it.
struct FakeRun {
  explicit FakeRun(Adapter adapter = Adapter::kVga, Moment start = 0,
                   std::vector<ScriptedPress> presses = {})
      : host(start, std::move(presses)), screen(host, adapter) {
    host.Attach(screen.Shown(), screen.KeyInput());
  }
  FakeHost host;
  Screen screen;
};

// Pixels and text read back from the picture and the text grid.
using taverin::testing::CellShows;
using taverin::testing::CharRow;
using taverin::testing::PixelAt;
using taverin::testing::RowText;

}  // namespace taverin::screen::testing
