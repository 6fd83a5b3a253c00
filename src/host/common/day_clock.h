// The clock of a host on a real machine: the local time of day, carried forward by a
// steady clock.
#pragma once

#include <chrono>
#include <cstdint>

#include "host/moment.h"

namespace taverin::host {

// A steady duration in moments (1/1193182000 s), exact to the nanosecond's rounding.
Moment MomentsOf(std::chrono::nanoseconds elapsed);

// The local time of day at `when` as a moment since the last local midnight.
Moment LocalTimeOfDay(std::chrono::system_clock::time_point when);

// Reads the local time of day once, at construction, and from then on adds the time a
// steady clock measures. So the moments never go backwards and never jump, not when the
// system clock is set nor at a change of daylight saving time; past midnight they keep
// growing, as the moments of a run do.
class DayClock {
 public:
  DayClock();
  DayClock(Moment start, std::chrono::steady_clock::time_point anchor)
      : start_(start), anchor_(anchor) {}

  Moment Now() const { return At(std::chrono::steady_clock::now()); }
  Moment At(std::chrono::steady_clock::time_point when) const;

 private:
  Moment start_;
  std::chrono::steady_clock::time_point anchor_;
};

}  // namespace taverin::host
