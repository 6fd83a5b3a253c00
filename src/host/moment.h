// Moments of the time of day, exact enough for both the millisecond and the PC tick: the
// time the layer and its hosts tell each other.
#pragma once

#include <cstdint>

namespace taverin::host {

// A moment: a count of 1/1193182000 s since the midnight that began the day the run
// started. In these units a millisecond (1193182) and a PC clock tick (65536/1193182 s
// = 65536000) are both whole numbers, so no moment is ever rounded. Moments keep
// growing past midnight; the time of day is the moment modulo one day.
using Moment = std::int64_t;

inline constexpr Moment kMomentsPerSecond = 1'193'182'000;
inline constexpr Moment kMomentsPerMillisecond = 1'193'182;
inline constexpr Moment kMomentsPerHundredth = 11'931'820;
inline constexpr Moment kMomentsPerTick = 65'536'000;
inline constexpr Moment kMomentsPerDay = 86'400 * kMomentsPerSecond;

// The moment of the first PC clock tick strictly after `moment`. Ticks fall at whole
// multiples of the tick length counted from the last midnight; the count starts again
// at every midnight, which is itself a tick.
constexpr Moment NextTickAfter(Moment moment) {
  const Moment day_start = moment - moment % kMomentsPerDay;
  const Moment tick = (moment - day_start) / kMomentsPerTick + 1;
  const Moment next = day_start + tick * kMomentsPerTick;
  return next < day_start + kMomentsPerDay ? next : day_start + kMomentsPerDay;
}

// The moment of the n-th tick after `moment` (n >= 1); a tick at `moment` itself does
// not count.
constexpr Moment NthTickAfter(Moment moment, std::int64_t n) {
  for (std::int64_t i = 0; i < n; ++i) moment = NextTickAfter(moment);
  return moment;
}

}  // namespace taverin::host
