// The time of day and the random source of the layer.
#include <cstdint>
#include <cstring>

#include "screen/screen.h"

namespace taverin::screen {

float Screen::ClockSeconds() {
  BeginCall();
  const Moment time_of_day = host_.Now() % kMomentsPerDay;
  const std::int64_t hundredths = time_of_day / kMomentsPerHundredth;
  // Whole hundredths (fewer than 2^24, so exact as a float), then one division in single
  // precision, as the PC computes it. The quotient is rounded to a float through memory:
  // x87 registers would hand it on with 64 bits of mantissa, and the random source,
  // reseeded from it, would take another seed than on every other machine.
  const volatile float seconds = static_cast<float>(hundredths) / 100.0f;
  return seconds;
}

void Screen::Reseed(double value) {
  BeginCall();
  // memcpy rather than std::bit_cast, which the page build's C++ library lacks.
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  const std::uint32_t mixed = static_cast<std::uint32_t>(((bits >> 48) ^ (bits >> 32)) & 0xFFFF);
  // The low byte carries over from earlier draws, so equal values do not repeat a sequence.
  seed_ = (mixed << 8) | (seed_ & 0xFF);
}

float Screen::RandomFraction() {
  BeginCall();
  seed_ = static_cast<std::uint32_t>(
      (static_cast<std::uint64_t>(seed_) * 16598013u + 12820163u) & 0xFFFFFFu);
  // The seed has 24 bits, so both the conversion and the division are exact.
  return static_cast<float>(seed_) / 16777216.0f;
}

}  // namespace taverin::screen
