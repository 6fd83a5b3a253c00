// An in-process host for the layer's tests: scripted key presses on a virtual clock
// that moves the way the headless mode's does.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/host.h"
#include "screen/screen.h"
#include "support/screen_text.h"
#include "support/screen_probe.h"

namespace taverin::screen::testing {

struct ScriptedPress {
  Moment moment = 0;
  host::KeyPress key;
};

class FakeHost : public host::Host {
 public:
  explicit FakeHost(Moment start = 0, std::vector<ScriptedPress> presses = {})
      : now_(start), presses_(std::move(presses)) {}

  void Attach(const Display& display, host::KeySink& keys) override {
    display_ = &display;
    keys_ = &keys;
  }
  Moment Now() override { return now_; }
  void Deliver() override {
    ++deliveries;
    QueueDue();
  }
  bool Wait(std::optional<Moment> until) override {
    ++waits;
    statuses_while_waiting.push_back(display_->StatusIfClosed());
    for (;;) {
      const bool press_next = next_ < presses_.size() &&
                              (!until || presses_[next_].moment <= *until);
      if (!press_next) {
        // A wait for a key with no key left to come: the script has ended the run.
        if (!until) throw ProgramEnd{kScriptEnded};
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
    idle_flags.push_back(idle);
    now_ += kMomentsPerMillisecond;
    QueueDue();
  }

  // The status a test sees when the run ended because no key was left to wait for.
  static constexpr int kScriptEnded = 99;

  int deliveries = 0;
  int waits = 0;
  std::vector<bool> idle_flags;
  std::vector<int> statuses_while_waiting;

 private:
  // Queues every press due by now; true when at least one was queued.
  bool QueueDue() {
    bool queued = false;
    while (next_ < presses_.size() && presses_[next_].moment <= now_) {
      queued = keys_->Press(presses_[next_].key) || queued;
      ++next_;
    }
    return queued;
  }

  Moment now_;
  std::vector<ScriptedPress> presses_;
  std::size_t next_ = 0;
  const Display* display_ = nullptr;
  host::KeySink* keys_ = nullptr;
};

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

// Text read back from the picture and the text grid.
using taverin::testing::CellShows;
using taverin::testing::CharRow;
using taverin::testing::RowText;

// The status of the ProgramEnd that `action` ends with, or nullopt when it returns.
template <typename Action>
std::optional<int> EndStatus(Action&& action) {
  try {
    action();
  } catch (const ProgramEnd& end) {
    return end.status;
  }
  return std::nullopt;
}

}  // namespace taverin::screen::testing
