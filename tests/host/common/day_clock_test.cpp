// The real machine's clock: exact moments, the local time of day, no jumps.
#include "host/common/day_clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace taverin::host {
namespace {

using std::chrono::nanoseconds;
using namespace std::chrono_literals;

TEST(MomentsOf, IsExactForSecondsMillisecondsAndTicks) {
  EXPECT_EQ(MomentsOf(1s), kMomentsPerSecond);
  EXPECT_EQ(MomentsOf(1ms), kMomentsPerMillisecond);
  EXPECT_EQ(MomentsOf(10ms), kMomentsPerHundredth);
  // A tick, 65536/1193182 s, lies between 54925401 and 54925402 ns: rounded down.
  EXPECT_EQ(MomentsOf(nanoseconds(54'925'401)), kMomentsPerTick - 1);
  EXPECT_EQ(MomentsOf(nanoseconds(54'925'402)), kMomentsPerTick + 1);
  // A year of running does not overflow.
  EXPECT_EQ(MomentsOf(std::chrono::hours(24 * 365)), 365 * kMomentsPerDay);
}

class LocalTime : public testing::Test {
 protected:
  void SetUp() override {
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
    setenv("TZ", "UTC", 1);
    tzset();
  }
  void TearDown() override {
    if (saved_.empty()) {
      unsetenv("TZ");
    } else {
      setenv("TZ", saved_.c_str(), 1);
    }
    tzset();
  }
  std::string saved_;
};

TEST_F(LocalTime, CountsFromTheLastMidnight) {
  // 2024-01-05 09:03:07.25 UTC.
  const auto when = std::chrono::system_clock::from_time_t(1704445387) + 250ms;
  EXPECT_EQ(LocalTimeOfDay(when),
            (9 * 3600 + 3 * 60 + 7) * kMomentsPerSecond + 25 * kMomentsPerHundredth);
  EXPECT_EQ(LocalTimeOfDay(std::chrono::system_clock::from_time_t(1704412800)), 0);
}

TEST_F(LocalTime, FollowsTheTimeZone) {
  setenv("TZ", "UTC-2", 1);  // two hours east of Greenwich
  tzset();
  const auto when = std::chrono::system_clock::from_time_t(1704445387);
  EXPECT_EQ(LocalTimeOfDay(when), (11 * 3600 + 3 * 60 + 7) * kMomentsPerSecond);
}

TEST(DayClock, AddsSteadyTimeAndGrowsPastMidnight) {
  const auto anchor = std::chrono::steady_clock::now();
  const Moment late = kMomentsPerDay - kMomentsPerSecond;  // 23:59:59
  const DayClock clock(late, anchor);
  EXPECT_EQ(clock.At(anchor), late);
  EXPECT_EQ(clock.At(anchor - 5s), late);  // never before its start
  EXPECT_EQ(clock.At(anchor + 1500ms), late + 3 * kMomentsPerSecond / 2);
  EXPECT_GT(clock.At(anchor + 2s), kMomentsPerDay);
}

// The clocks read by clock_gettime are the standard library's steady and system clocks.
TEST(DayClock, ReadsTheStandardClocks) {
  const auto steady = std::chrono::steady_clock::now();
  const auto system = std::chrono::system_clock::now();
  const auto read_steady = DayClock::SteadyNow();
  const auto read_system = DayClock::SystemNow();
  EXPECT_GE(read_steady, steady);
  EXPECT_LT(read_steady, steady + 1s);
  EXPECT_GE(read_system, system - 1s);  // the system clock may be set back meanwhile
  EXPECT_LT(read_system, system + 1s);
}

}  // namespace
}  // namespace taverin::host
