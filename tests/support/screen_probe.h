// What the tests read of a screen layer beyond its operations: the random seed, the key
// queue and the flood fill's queue, which no program and no host ever sees.
#pragma once

#include <cstdint>

#include "screen/screen.h"

namespace taverin::screen::testing {

class ScreenProbe {
 public:
  // The random seed (24 bits).
  static std::uint32_t Seed(const Screen& screen) { return screen.seed_; }
  // The number of keys waiting in the queue.
  static int WaitingKeys(const Screen& screen) { return screen.queue_count_; }
  // The most runs the last FloodFill's queue held at one time.
  static int LastFillPeakRuns(const Screen& screen) { return screen.fill_peak_runs_; }
};

}  // namespace taverin::screen::testing
