// Times a figure and its floor in the same benchmark, so that both meet the same load of
// a shared machine: the figure is the benchmark's time, the floor and the figure's
// multiple of it are its counters.
#pragma once

#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cstdint>

namespace taverin::bench {

// The CPU time of the calling thread: for work within the process, untouched by the time
// a loaded machine keeps it waiting.
struct ThreadCpuClock {
  using duration = std::chrono::nanoseconds;
  using rep = duration::rep;
  using period = duration::period;
  using time_point = std::chrono::time_point<ThreadCpuClock>;
  static constexpr bool is_steady = true;
  static time_point now() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return time_point(duration(std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec));
  }
};

// Alternately: figure and floor in every iteration, for work whose time the other's
// leftovers in the caches hardly change (whole processes, a game). In turn: all the
// figure's iterations, then as many of the floor's, for work that would evict the
// other's memory (frames of megabytes).
enum class Timing { kAlternately, kInTurn };

// Clock is ThreadCpuClock for work within the process, std::chrono::steady_clock for
// work in other processes.
template <typename Clock = ThreadCpuClock, typename Figure, typename Floor>
void BesideFloor(benchmark::State& state, Timing timing, Figure figure, Floor floor) {
  const auto seconds = [](typename Clock::duration d) {
    return std::chrono::duration<double>(d).count();
  };
  double figure_seconds = 0;
  double floor_seconds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    figure();
    const auto between = Clock::now();
    if (timing == Timing::kAlternately) floor();
    const auto end = Clock::now();
    state.SetIterationTime(seconds(between - start));
    figure_seconds += seconds(between - start);
    floor_seconds += seconds(end - between);
  }
  if (state.iterations() == 0) return;
  if (timing == Timing::kInTurn) {
    const auto start = Clock::now();
    for (std::int64_t i = 0; i < state.iterations(); ++i) floor();
    floor_seconds = seconds(Clock::now() - start);
  }
  if (floor_seconds <= 0) return;
  state.counters["floor_ms"] =
      benchmark::Counter(1e3 * floor_seconds / static_cast<double>(state.iterations()));
  state.counters["x_floor"] = benchmark::Counter(figure_seconds / floor_seconds);
}

}  // namespace taverin::bench
