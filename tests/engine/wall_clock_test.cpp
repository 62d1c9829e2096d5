// Wall-clock time: a fake that travels and changes zone, and the system zone read right.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "engine/wall_clock.h"

namespace wk {
namespace {
using namespace std::chrono;
using namespace std::chrono_literals;

// Checks the static wall-clock calls against a source that the test moves by hand, then against
// the machine's own clock. The fixture installs the fake before each test and keeps a handle to
// it, so a change made through the handle shows in the next static call. UTC and zone offset are
// set separately, and local time is their sum.
class WallClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Half an hour before midnight, so an eastward zone change also changes the date.
    fake_ = std::make_shared<FakeWallClock>(sys_days{2024y / March / 10} + 23h + 30min);
    WallClock::SetSource(fake_);
  }
  // The source is shared by the whole process, so a fake left in place would leak into later
  // tests.
  void TearDown() override { WallClock::ResetSource(); }
  std::shared_ptr<FakeWallClock> fake_;
};

TEST_F(WallClockTest, FakeClockTravelsOnlyWhenTold) {
  const auto start = WallClock::NowUtc();
  EXPECT_EQ(start, sys_days{2024y / March / 10} + 23h + 30min);
  EXPECT_EQ(WallClock::NowUtc(), start);
  fake_->Advance(90min);
  EXPECT_EQ(WallClock::NowUtc() - start, 90min);
  fake_->Advance(-2h);  // the player set the phone's clock back
  EXPECT_EQ(WallClock::NowUtc() - start, -30min);
  fake_->SetUtc(sys_days{2030y / January / 1});
  EXPECT_EQ(WallClock::NowUtc(), sys_days{2030y / January / 1});
}

TEST_F(WallClockTest, ChangingTimeZoneMovesLocalTimeButNotUtc) {
  const auto utc = WallClock::NowUtc();
  EXPECT_EQ(WallClock::UtcOffset(), 0s);
  // Local time is in whole seconds, so UTC is floored before comparing.
  EXPECT_EQ(WallClock::NowLocal().time_since_epoch(), floor<seconds>(utc.time_since_epoch()));
  fake_->SetUtcOffset(7h);  // flew to Hanoi: local date is now the next day
  EXPECT_EQ(WallClock::NowUtc(), utc);
  EXPECT_EQ(WallClock::UtcOffset(), 7h);
  const auto local = WallClock::NowLocal();
  EXPECT_EQ(year_month_day{floor<days>(local)}, 2024y / March / 11);
  // 23:30 plus 7 h is 06:30 on the 11th.
  EXPECT_EQ(local - floor<days>(local), 6h + 30min);
  EXPECT_EQ(WallClock::ToLocal(utc).time_since_epoch(), utc.time_since_epoch() + 7h);
}

TEST_F(WallClockTest, SetLocalMeansLocalTimeUnderTheCurrentZone) {
  fake_->SetUtcOffset(-5h);
  fake_->SetLocal(local_days{2024y / July / 4} + 9h);
  // UTC is local time minus the offset: 9 h - (-5 h) = 14 h.
  EXPECT_EQ(WallClock::NowUtc(), sys_days{2024y / July / 4} + 14h);
  EXPECT_EQ(WallClock::NowLocal(), local_days{2024y / July / 4} + 9h);
}

TEST(SystemWallClockTest, FollowsTheMachineClockAndZone) {
  WallClock::ResetSource();
  const auto before = system_clock::now();
  const auto now = WallClock::NowUtc();
  EXPECT_LE(before, now);
  EXPECT_LT(now - before, 5s);

  std::optional<std::string> savedTz;
  // Copied into a string, because setenv may invalidate the pointer; an empty optional means TZ
  // was not set.
  if (const char* tz = std::getenv("TZ")) savedTz = tz;
  // POSIX rules need no zone files: New York-like, daylight time from March to November.
  setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
  tzset();
  EXPECT_EQ(WallClock::UtcOffsetAt(sys_days{2024y / January / 15}), -5h);
  EXPECT_EQ(WallClock::UtcOffsetAt(sys_days{2024y / July / 15}), -4h);
  // POSIX counts hours west of UTC, so seven hours east is written -7.
  setenv("TZ", "<+07>-7", 1);
  tzset();
  EXPECT_EQ(WallClock::UtcOffset(), 7h);
  const auto gap = WallClock::NowLocal().time_since_epoch() - floor<seconds>(WallClock::NowUtc().time_since_epoch());
  // The two clocks are read one after the other, and a second may tick over between them.
  EXPECT_GE(gap, 7h - 1s);
  EXPECT_LE(gap, 7h + 1s);
  if (savedTz) setenv("TZ", savedTz->c_str(), 1); else unsetenv("TZ");
  tzset();
}

}  // namespace
}  // namespace wk
