// The recorded clock's steps.
#include "host/common/recorded_clock.h"

#include <algorithm>

namespace taverin::host {

RecordedClock::RecordedClock(Moment real)
    : start_(real - real % kMomentsPerHundredth), now_(start_) {}

Moment RecordedClock::Written() const {
  // MoveTo can leave the clock inside a millisecond: at 5.4 ms after the start this gives 5 ms,
  // and Soonest 6 ms.
  return now_ - (now_ - start_) % kMomentsPerMillisecond;
}

Moment RecordedClock::Arrival(Moment real) const {
  const Moment after = std::max<Moment>(real - start_, 0);
  const Moment rounded = start_ + (after + kMomentsPerMillisecond - 1) / kMomentsPerMillisecond *
                                      kMomentsPerMillisecond;
  return std::max(rounded, Soonest());
}

void RecordedClock::PollUpTo(Moment at) {
  if (at <= now_) return;
  // Steps count from the clock, not from the start, so it may pass `at`: from 2.5 ms, an `at` of 4
  // ms takes two steps, to 4.5 ms.
  now_ += (at - now_ + kMomentsPerMillisecond - 1) / kMomentsPerMillisecond * kMomentsPerMillisecond;
}

void RecordedClock::MoveTo(Moment at) { now_ = std::max(now_, at); }

}  // namespace taverin::host
