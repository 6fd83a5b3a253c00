// The clock, the tick arithmetic, the random source, the palettes and the glyphs.
#include <gtest/gtest.h>

#include "fake_host.h"

namespace taverin::screen::testing {
namespace {

TEST(RandomFraction, FirstDrawFromTheStartingSeed) {
  FakeRun run;
  EXPECT_EQ(ScreenProbe::Seed(run.screen), 327680u);
  const float value = run.screen.RandomFraction();
  EXPECT_EQ(ScreenProbe::Seed(run.screen), 11837123u);
  EXPECT_EQ(value, 11837123.0f / 16777216.0f);
  EXPECT_NEAR(value, 0.7055475, 1e-7);
}

TEST(RandomFraction, RunsThroughEverySeedAndNeverReachesOne) {
  FakeRun run;
  float largest = 0.0f;
  float smallest = 1.0f;
  for (int i = 0; i < (1 << 24); ++i) {
    const float value = run.screen.RandomFraction();
    largest = std::max(largest, value);
    smallest = std::min(smallest, value);
  }
  EXPECT_EQ(largest, 16777215.0f / 16777216.0f);
  EXPECT_LT(largest, 1.0f);
  EXPECT_EQ(smallest, 0.0f);
  EXPECT_EQ(ScreenProbe::Seed(run.screen), 327680u);  // the full period comes back to the start
}

TEST(Reseed, SetsBits8To23FromTheTopWordsAndKeepsTheLowByte) {
  struct Case {
    double value;
    std::uint32_t high;  // bits 48..63 xor bits 32..47
  };
  const std::vector<Case> cases = {
      {1.0, 0x3FF0},             // 3FF0 0000 0000 0000
      {-2.0, 0xC000},            // C000 0000 0000 0000
      {0.1, 0x3FB9 ^ 0x9999},    // 3FB9 9999 9999 999A
      {45296.78, 0x40E6 ^ 0x1E18},  // 40E6 1E18 F5C2 8F5C
      {0.0, 0x0000},
  };
  FakeRun run;
  Screen& screen = run.screen;
  for (const auto& [value, high] : cases) {
    screen.RandomFraction();
    const std::uint32_t low = ScreenProbe::Seed(screen) & 0xFF;
    screen.Reseed(value);
    EXPECT_EQ(ScreenProbe::Seed(screen), (high << 8) | low) << value;
  }
  // The same value twice does not restart the sequence: the low byte moves on.
  screen.Reseed(1.0);
  const float first = screen.RandomFraction();
  screen.Reseed(1.0);
  EXPECT_NE(screen.RandomFraction(), first);
}

TEST(ClockSeconds, WholeHundredthsOfTheTimeOfDay) {
  const Moment time = ((12 * 60 + 34) * 60 + 56) * kMomentsPerSecond + 78 * kMomentsPerHundredth;
  struct Case {
    Moment moment;
    float seconds;
  };
  const std::vector<Case> cases = {
      {0, 0.0f},
      {kMomentsPerHundredth - 1, 0.0f},
      {time, 4529678.0f / 100.0f},
      {time + kMomentsPerHundredth - 1, 4529678.0f / 100.0f},
      {time + kMomentsPerDay, 4529678.0f / 100.0f},  // the next day starts again
      {kMomentsPerDay - 1, 8639999.0f / 100.0f},
  };
  for (const auto& [moment, seconds] : cases) {
    FakeRun run(Adapter::kVga, moment);
    EXPECT_EQ(run.screen.ClockSeconds(), seconds) << moment;
  }
}

// The computer reseeds from the clock widened to double precision: that double is the
// single-precision value exactly, however wide the registers the division ran in
// (x87's hold 80 bits). At each of these times the unrounded quotient would give the
// random source another seed.
TEST(ClockSeconds, LeavesRoundedToSinglePrecision) {
  const std::vector<std::pair<std::int64_t, double>> cases = {
      {1911, 0x1.31c29p+4},      // 00:00:19.11, 19.1100006...
      {3420003, 0x1.0b301p+15},  // 09:30:00.03, 34200.03125
      {4529678, 0x1.61e19p+15},  // 12:34:56.78, 45296.78125
  };
  for (const auto& [hundredths, seconds] : cases) {
    FakeRun run(Adapter::kVga, hundredths * kMomentsPerHundredth);
    const double widened = run.screen.ClockSeconds();
    EXPECT_EQ(widened, seconds) << hundredths;
  }
}

TEST(Ticks, FallOnWholeTicksFromMidnight) {
  EXPECT_EQ(NextTickAfter(0), kMomentsPerTick);
  EXPECT_EQ(NextTickAfter(kMomentsPerTick - 1), kMomentsPerTick);
  EXPECT_EQ(NextTickAfter(kMomentsPerTick), 2 * kMomentsPerTick);
  EXPECT_EQ(NthTickAfter(0, 18), 18 * kMomentsPerTick);
  EXPECT_EQ(NthTickAfter(5, 1), kMomentsPerTick);
  // The last tick of a day is followed by midnight, which is itself a tick.
  const Moment last = (kMomentsPerDay - 1) / kMomentsPerTick * kMomentsPerTick;
  EXPECT_EQ(NextTickAfter(last), kMomentsPerDay);
  EXPECT_EQ(NextTickAfter(kMomentsPerDay - 1), kMomentsPerDay);
  EXPECT_EQ(NextTickAfter(kMomentsPerDay), kMomentsPerDay + kMomentsPerTick);
  EXPECT_EQ(NthTickAfter(last, 3), kMomentsPerDay + 2 * kMomentsPerTick);
}

TEST(Palettes, HoldTheDefaultColours) {
  const auto ega = EgaPalette();
  const std::vector<std::pair<int, std::array<int, 3>>> ega_cases = {
      {0, {0, 0, 0}},    {1, {0, 0, 42}},    {6, {42, 21, 0}},   {7, {42, 42, 42}},
      {8, {21, 21, 21}}, {9, {21, 21, 63}},  {10, {21, 63, 21}}, {11, {21, 63, 63}},
      {12, {63, 21, 21}}, {13, {63, 21, 63}}, {14, {63, 63, 21}}, {15, {63, 63, 63}}};
  for (const auto& [index, rgb] : ega_cases) {
    EXPECT_EQ((std::array<int, 3>{ega[index].red, ega[index].green, ega[index].blue}), rgb)
        << index;
  }
  const auto vga = VgaPalette();
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(vga[i].red, ega[i].red);
    EXPECT_EQ(vga[i].green, ega[i].green);
    EXPECT_EQ(vga[i].blue, ega[i].blue);
  }
  const std::vector<std::pair<int, std::array<int, 3>>> vga_cases = {
      {16, {0, 0, 0}},     {23, {24, 24, 24}},  {31, {63, 63, 63}},  {32, {0, 0, 63}},
      {33, {16, 0, 63}},   {40, {63, 0, 0}},    {44, {63, 63, 0}},   {48, {0, 63, 0}},
      {52, {0, 63, 63}},   {55, {0, 16, 63}},   {56, {31, 31, 63}},  {104, {0, 0, 28}},
      {128, {14, 14, 28}}, {176, {0, 0, 16}},   {247, {11, 12, 16}}, {248, {0, 0, 0}},
      {255, {0, 0, 0}}};
  for (const auto& [index, rgb] : vga_cases) {
    EXPECT_EQ((std::array<int, 3>{vga[index].red, vga[index].green, vga[index].blue}), rgb)
        << index;
  }
}

TEST(Glyphs, MatchTheFontAndAreBlankOutsideThePrintableCodes) {
  EXPECT_EQ(Glyph('A'), (std::array<std::uint8_t, 8>{0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0x00}));
  EXPECT_EQ(Glyph('~'), (std::array<std::uint8_t, 8>{0x76, 0xDC, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
  EXPECT_EQ(Glyph(' '), (std::array<std::uint8_t, 8>{}));
  for (const int code : {0, 13, 31, 127, 176, 255}) {
    EXPECT_EQ(Glyph(static_cast<std::uint8_t>(code)), (std::array<std::uint8_t, 8>{})) << code;
  }
}

}  // namespace
}  // namespace taverin::screen::testing
