// The headless host: a script presses the keys, a virtual clock stands in for the real
// one and shots write the screen to files. The run is exactly repeatable.
#pragma once

#include <functional>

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

  // ... private state: the script, the next event, the clock
};

// Runs `program` headless and returns the exit status of the run.
int RunHeadless(Script script, Moment start, screen::Adapter adapter,
                const std::function<void(screen::Screen&)>& program);

}  // namespace taverin::host::headless
