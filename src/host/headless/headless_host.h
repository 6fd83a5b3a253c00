// The headless host: a script presses the keys, a virtual clock stands in for the real
// one and shots write the screen to files. The run is exactly repeatable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <variant>

#include "host/headless/script.h"
#include "host/host.h"
#include "screen/screen.h"

namespace taverin::host::headless {

class HeadlessHost : public Host {
 public:
  // `start` is the moment the virtual clock starts at (the time of day of --time).
  HeadlessHost(Script script, Moment start);

  void Attach(const screen::Display& display, KeySink& keys) override;
  Moment Now() override;
  void Deliver() override;
  bool Wait(std::optional<Moment> until) override;
  void AfterPoll(bool idle) override;

 private:
  // The moment of the next press or shot still to come, or of the end of the script.
  Moment NextMoment() const;
  // Writes the shots and queues the presses due by the clock, in script order, and
  // ends the run when the clock has reached the end. True when a press was queued.
  bool DeliverDue();
  // While the key queue is full nothing takes from it until the call returns, so the
  // presses of the current run before `limit` would all be dropped: skip them at once.
  void DropPressesBefore(Moment limit);
  void Shoot(const ScriptEvent& shot);
  void NextEvent();

  Script script_;
  Moment now_;
  Moment end_;
  std::size_t next_ = 0;          // the next event of the script
  std::int32_t presses_done_ = 0;  // of the next event, when it is a run of presses
  // The key queue refused a press during the current host call.
  bool queue_full_ = false;
  const screen::Display* display_ = nullptr;
  KeySink* keys_ = nullptr;
};

// Runs `program` headless and returns the exit status of the run.
int RunHeadless(Script script, Moment start, screen::Adapter adapter,
                const std::function<void(screen::Screen&)>& program);

// A script file read whole; "-" is standard input.
struct ReadError {
  std::string reason;
};
std::variant<std::string, ReadError> ReadScriptText(const std::string& name);

}  // namespace taverin::host::headless
