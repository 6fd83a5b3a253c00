// A real clock of a test's own for the live loop: a moment the test moves itself, so
// that a whole live run is played at the moments it chooses.
#pragma once

#include "host/common/live_loop.h"

namespace taverin::testing {

class TestClock final : public host::RealClock {
 public:
  explicit TestClock(const host::Moment& real) : real_(real) {}
  host::Moment Now() const override { return real_; }

 private:
  const host::Moment& real_;
};

}  // namespace taverin::testing
