// A host that never waits, for tests and benchmarks that only draw on a screen.
#pragma once

#include <optional>

#include "host/host.h"

namespace taverin::host {

class StillHost : public Host {
 public:
  void Attach(const screen::Display&, KeySink&) override {}
  Moment Now() override { return 0; }
  void Deliver() override {}
  bool Wait(std::optional<Moment>) override { return false; }
  void AfterPoll(bool) override {}
};

}  // namespace taverin::host
