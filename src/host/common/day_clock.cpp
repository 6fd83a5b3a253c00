// The local time of day as moments.
#include "host/common/day_clock.h"

#include <algorithm>
#include <ctime>

namespace taverin::host {

Moment MomentsOf(std::chrono::nanoseconds elapsed) {
  // Whole seconds and the rest apart: nanoseconds times 1.193182 would overflow 64 bits
  // after about three months.
  const std::int64_t ns = elapsed.count();
  const std::int64_t seconds = ns / 1'000'000'000;
  const std::int64_t rest = ns % 1'000'000'000;
  return seconds * kMomentsPerSecond + rest * kMomentsPerMillisecond / 1'000'000;
}

Moment LocalTimeOfDay(std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  // to_time_t may round; take the fraction from the same whole second.
  auto whole = std::chrono::system_clock::from_time_t(seconds);
  if (whole > when) {
    whole -= std::chrono::seconds(1);
  }
  const std::time_t base = std::chrono::system_clock::to_time_t(whole);
  std::tm local{};
  localtime_r(&base, &local);
  const std::int64_t of_day = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  // A leap second (tm_sec 60) counts as the last second of the day.
  const Moment moment =
      std::min<std::int64_t>(of_day, 86'399) * kMomentsPerSecond +
      MomentsOf(std::chrono::duration_cast<std::chrono::nanoseconds>(when - whole));
  return moment;
}

namespace {

std::chrono::nanoseconds ClockTime(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

}  // namespace

// The same clocks as libc++'s steady_clock and system_clock.
std::chrono::steady_clock::time_point DayClock::SteadyNow() {
  return std::chrono::steady_clock::time_point(
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(ClockTime(CLOCK_MONOTONIC)));
}

std::chrono::system_clock::time_point DayClock::SystemNow() {
  return std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(ClockTime(CLOCK_REALTIME)));
}

DayClock::DayClock() : start_(LocalTimeOfDay(SystemNow())), anchor_(SteadyNow()) {}

Moment DayClock::At(std::chrono::steady_clock::time_point when) const {
  if (when <= anchor_) return start_;
  return start_ + MomentsOf(std::chrono::duration_cast<std::chrono::nanoseconds>(when - anchor_));
}

}  // namespace taverin::host
