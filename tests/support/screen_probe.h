// What the tests read of a screen layer beyond its operations: the random seed and the
// key queue, which no program and no host ever sees.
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
};

}  // namespace taverin::screen::testing
