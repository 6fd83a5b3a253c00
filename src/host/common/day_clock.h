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

  Moment Now() const { return At(SteadyNow()); }
  Moment At(std::chrono::steady_clock::time_point when) const;

  // The two clocks now, read by clock_gettime itself: libc++'s now() throws a
  // system_error on a failure these clocks cannot have, and that brings the texts of
  // every error number into the page's program (8 KB of a visit's 64 KiB with gzip).
  static std::chrono::steady_clock::time_point SteadyNow();
  static std::chrono::system_clock::time_point SystemNow();

 private:
  Moment start_;
  std::chrono::steady_clock::time_point anchor_;
};

}  // namespace taverin::host
