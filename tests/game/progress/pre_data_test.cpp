/*
 * Checks the player's saved data from both sides, writing through the PreData accessors and
 * reading the raw store, or the other way round. This pins the key names, the encodings and the
 * defaults of absent keys, on which existing saves depend. Moments are saved in two forms: a tick
 * number in UTC for measuring elapsed time, and a local date text for the daily claim. The
 * conversions of both forms are also tested on their own, with the ends of their range and with
 * text they must refuse. Tests that need the store take it from the fixture, along with a clock
 * moved by hand.
 */
#include "game/progress/pre_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>

#include "game/progress/test_component.h"
#include "progress_fixture.h"

namespace whiskers {
namespace {

using namespace std::chrono;
using testing::SaveFixture;

// For the tests that use the store or the clock. The suites for the two text forms call plain
// conversion functions and need no fixture.
class PreDataTest : public SaveFixture {};

TEST_F(PreDataTest, FreshInstallReadsTheDefaults) {
  EXPECT_EQ(PreData::CurLevel(), 0);
  EXPECT_EQ(PreData::CurCoin(), 0);
  EXPECT_EQ(PreData::CurEnergy(), 5);
  EXPECT_FLOAT_EQ(PreData::CDEnergyTime(), 1800);
  // A moment never written reads as an empty optional, so this asks whether a value is present,
  // not whether it is zero.
  EXPECT_FALSE(PreData::TimeOffCDEnergy());
  EXPECT_FALSE(PreData::IsFreeEnergy());
  EXPECT_FLOAT_EQ(PreData::CDFreeEnergyTime(), 0);
  EXPECT_FALSE(PreData::TimeGetFreeEnergy());
  EXPECT_FALSE(PreData::TimeGetReward());
  EXPECT_EQ(PreData::RewardDay(), 0);
  EXPECT_EQ(PreData::DayClaimed(), 0);
  EXPECT_FALSE(PreData::HasID_User());
  for (TypeBooster t : kAllTypeBoosters) {
    EXPECT_EQ(PreData::NumBooster(t), 0) << ToString(t);
    EXPECT_EQ(PreData::PriceBooster(t), 80) << ToString(t);
    EXPECT_EQ(PreData::GetBoosterUnlock(t), 0) << ToString(t);
  }
  EXPECT_TRUE(PreData::Sound());
  EXPECT_TRUE(PreData::Music());
  EXPECT_TRUE(PreData::Vibrate());
  EXPECT_TRUE(PreData::IsFirstPlayGame());
  // Reading creates nothing.
  EXPECT_TRUE(store().Keys().empty());
}

// Ties a raw store key to the accessors that should use it. The getter and setter share one
// overloaded name, so each case wraps them in lambdas to pick the right one.
struct IntKeyCase {
  const char* key;
  std::function<void(int)> set;
  std::function<int()> get;
};

TEST_F(PreDataTest, EachIntAccessorOwnsItsKey) {
  // The spelling of the keys is part of the save format and is not uniform: "Cur_Coin" stands
  // beside "CurEnergy", and the price of FREEZE is kept under "PriceFrozen" while its count is
  // "NumFreeze". Renaming a key would make an existing save read as the default.
  const IntKeyCase cases[] = {
      {"Cur_Level", [](int v) { PreData::CurLevel(v); }, [] { return PreData::CurLevel(); }},
      {"Cur_Coin", [](int v) { PreData::CurCoin(v); }, [] { return PreData::CurCoin(); }},
      {"CurEnergy", [](int v) { PreData::CurEnergy(v); }, [] { return PreData::CurEnergy(); }},
      {"RewardDay", [](int v) { PreData::RewardDay(v); }, [] { return PreData::RewardDay(); }},
      {"DayClaimed", [](int v) { PreData::DayClaimed(v); }, [] { return PreData::DayClaimed(); }},
      {"NumAddTime", [](int v) { PreData::NumAddTime(v); }, [] { return PreData::NumAddTime(); }},
      {"NumShrink", [](int v) { PreData::NumShrink(v); }, [] { return PreData::NumShrink(); }},
      {"NumMagic", [](int v) { PreData::NumMagic(v); }, [] { return PreData::NumMagic(); }},
      {"NumFreeze", [](int v) { PreData::NumFreeze(v); }, [] { return PreData::NumFreeze(); }},
      {"PriceAddTime", [](int v) { PreData::PriceAddTime(v); }, [] { return PreData::PriceAddTime(); }},
      {"PriceShrink", [](int v) { PreData::PriceShrink(v); }, [] { return PreData::PriceShrink(); }},
      {"PriceMagic", [](int v) { PreData::PriceMagic(v); }, [] { return PreData::PriceMagic(); }},
      {"PriceFrozen", [](int v) { PreData::PriceFrozen(v); }, [] { return PreData::PriceFrozen(); }},
  };
  // Goes up by one per case, from 11 to 23, so a getter that reads another case's key returns a
  // visibly wrong number.
  int value = 11;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    c.set(value);
    // The default of -999 is never among the values written, so an absent key cannot pass.
    EXPECT_EQ(store().GetInt(c.key, -999), value);
    EXPECT_EQ(c.get(), value);
    ++value;
  }
  // Thirteen keys, each written once, nothing else.
  EXPECT_EQ(store().Keys().size(), std::size(cases));
}

TEST_F(PreDataTest, BoosterAccessorsByTypeMatchTheNamedOnes) {
  // Written by type and read by name here, then the reverse for SHRINK, so both routes must end at
  // the same key.
  PreData::NumBooster(TypeBooster::FREEZE, 3);
  PreData::PriceBooster(TypeBooster::FREEZE, 120);
  EXPECT_EQ(PreData::NumFreeze(), 3);
  EXPECT_EQ(store().GetInt("PriceFrozen", 0), 120);
  PreData::NumShrink(2);
  EXPECT_EQ(PreData::NumBooster(TypeBooster::SHRINK), 2);
}

TEST_F(PreDataTest, ValuesAreStoredAsPassedWithoutClampingButCountsReadNoLowerThanZero) {
  PreData::CurEnergy(-3);
  PreData::CurCoin(-40);
  PreData::NumMagic(-2);
  PreData::CDEnergyTime(-12.5f);
  // Energy is not mended on reading: -3 comes back as -3, while coins and booster turns below read
  // no lower than 0.
  EXPECT_EQ(PreData::CurEnergy(), -3);
  EXPECT_FLOAT_EQ(store().GetFloat("CDEnergyTime", 0), -12.5f);
  // Coins and booster turns cannot be negative: a damaged save reads 0, mended, logged once.
  EXPECT_EQ(store().GetInt("Cur_Coin", 0), -40);
  EXPECT_EQ(PreData::CurCoin(), 0);
  // Read twice on purpose. The first read turns the stored -40 into 0 and logs it; the second
  // finds 0 and must not log again, hence the count of 1 below.
  EXPECT_EQ(PreData::CurCoin(), 0);
  // The default is 1, so a key that had been deleted instead of rewritten as 0 would fail here.
  EXPECT_EQ(store().GetInt("Cur_Coin", 1), 0);
  EXPECT_EQ(wk::DeviceLog::Count("Stored Cur_Coin is -40, below 0; reading 0"), 1);
  EXPECT_EQ(PreData::NumMagic(), 0);
  // The access by type gets the mended value too, and the log line still counts only once.
  EXPECT_EQ(PreData::NumBooster(TypeBooster::MAGIC), 0);
  EXPECT_EQ(wk::DeviceLog::Count("Stored NumMagic is -2"), 1);
}

TEST_F(PreDataTest, FloatKeys) {
  // 99.25 and 1234.5 are exact in binary, so no rounding blurs the comparison.
  PreData::CDEnergyTime(99.25f);
  PreData::CDFreeEnergyTime(1234.5f);
  EXPECT_FLOAT_EQ(store().GetFloat("CDEnergyTime", 0), 99.25f);
  EXPECT_FLOAT_EQ(store().GetFloat("CDFreeEnergyTime", 0), 1234.5f);
}

TEST_F(PreDataTest, ReplayCountsUsePlainDecimalLevelIndex) {
  EXPECT_EQ(PreData::GetNumberReplayLevel(3), 0);
  // There is no accessor that adds one; a replay is counted by reading, adding and writing back.
  PreData::SetNumberReplayLevel(3, PreData::GetNumberReplayLevel(3) + 1);
  EXPECT_EQ(store().GetInt("Replay3", 0), 1);
  PreData::SetNumberReplayLevel(12, 4);
  PreData::SetNumberReplayLevel(0, 2);
  EXPECT_EQ(store().GetInt("Replay12", 0), 4);
  EXPECT_EQ(store().GetInt("Replay0", 0), 2);
  EXPECT_EQ(PreData::GetNumberReplayLevel(1), 0);  // Replay12 is not Replay1 + "2"
  EXPECT_FALSE(store().HasKey("Replay03"));
}

TEST_F(PreDataTest, UnlockingABoosterWritesOneUnderItsName) {
  // The key is "Booster" followed by the enum value's name, so renaming the enum value would lose
  // the unlocks already saved.
  PreData::SetBoosterUnlock(TypeBooster::FREEZE);
  EXPECT_EQ(store().GetInt("BoosterFREEZE", 0), 1);
  EXPECT_EQ(PreData::GetBoosterUnlock(TypeBooster::FREEZE), 1);
  EXPECT_EQ(PreData::GetBoosterUnlock(TypeBooster::MAGIC), 0);
  // FREEZE is unlocked a second time here and must stay at 1: unlocking sets a flag and does not
  // count.
  for (TypeBooster t : kAllTypeBoosters) PreData::SetBoosterUnlock(t);
  for (const char* key : {"BoosterADDTIME", "BoosterSHRINK", "BoosterMAGIC", "BoosterFREEZE"})
    EXPECT_EQ(store().GetInt(key, 0), 1) << key;
}

struct SwitchCase {
  const char* key;
  std::function<bool()> get;
  std::function<void(bool)> set;
};

TEST_F(PreDataTest, SwitchesAreStoredInverted) {
  // The stored number means "off": switching off writes 1 and switching on writes 0. An absent key
  // reads as 0 and therefore as on, which is what a fresh install needs.
  const SwitchCase cases[] = {
      {"Sound", [] { return PreData::Sound(); }, [](bool on) { PreData::Sound(on); }},
      {"Music", [] { return PreData::Music(); }, [](bool on) { PreData::Music(on); }},
      {"Vibrate", [] { return PreData::Vibrate(); }, [](bool on) { PreData::Vibrate(on); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_TRUE(c.get()) << "absent reads as on";
    c.set(false);
    // The default of -1 is neither of the two encodings, so a write that never happened cannot
    // pass as one.
    EXPECT_EQ(store().GetInt(c.key, -1), 1);
    EXPECT_FALSE(c.get());
    c.set(true);
    EXPECT_EQ(store().GetInt(c.key, -1), 0);
    EXPECT_TRUE(c.get());
  }
}

TEST_F(PreDataTest, FlagEncodings) {
  // Written straight into the store, because the accessor itself writes only 0 or 1.
  store().SetInt("IsFreeEnergy", 7);
  EXPECT_TRUE(PreData::IsFreeEnergy()) << "any non-zero is true";
  PreData::IsFreeEnergy(false);
  EXPECT_EQ(store().GetInt("IsFreeEnergy", -1), 0);
  PreData::IsFreeEnergy(true);
  EXPECT_EQ(store().GetInt("IsFreeEnergy", -1), 1);

  EXPECT_TRUE(PreData::IsFirstPlayGame());
  PreData::SetIsFirstPlayGame();
  // This flag is inverted as well: 1 means the first play is over, and an absent key means it is
  // still to come.
  EXPECT_EQ(store().GetInt("First_Play", -1), 1);
  EXPECT_FALSE(PreData::IsFirstPlayGame());
}

TEST_F(PreDataTest, PlayerIdIsTextAndTestedForPresence) {
  EXPECT_FALSE(PreData::HasID_User());
  // Presence is tested separately because an id has no natural "none" value.
  PreData::ID_User("012345678");
  EXPECT_TRUE(PreData::HasID_User());
  EXPECT_EQ(PreData::ID_User(), "012345678");  // leading zero kept: it is text
  EXPECT_EQ(store().GetString("ID_User"), "012345678");
}

TEST_F(PreDataTest, ReservedKeysAreLeftAlone) {
  // These two names resemble the coin and energy keys but belong to neither. They are filled first
  // so that an accessor using the wrong key would overwrite them.
  store().SetInt("Coin", 12);
  store().SetInt("Heart", 1);
  PreData::CurCoin(500);
  PreData::CurEnergy(2);
  PreData::CurLevel(9);
  EXPECT_EQ(store().GetInt("Coin", 0), 12);
  EXPECT_EQ(store().GetInt("Heart", 3), 1);
  EXPECT_EQ(PreData::CurCoin(), 500);
  EXPECT_EQ(PreData::CurEnergy(), 2);
}

// --- instant form ---

TEST(InstantForm, TicksSinceYearOneWithTheLocalMark) {
  // 1970-01-01 is 621355968000000000 ticks after 0001-01-01; bit 63 set makes it negative.
  EXPECT_EQ(EncodeInstant(Instant{}), "-8602016068854775808");
  // 2024-01-01 00:00:00 UTC: 638396640000000000 ticks.
  Instant newYear = sys_days{year{2024} / 1 / 1};
  // Setting bit 63 of 638396640000000000 and reading the result as signed subtracts 2^63:
  // 638396640000000000 - 9223372036854775808 = -8584975396854775808.
  std::string text = EncodeInstant(newYear);
  EXPECT_EQ(text, "-8584975396854775808");
  // The cast from the signed number brings back the same 64 bits, so the mark and the tick count
  // can be checked apart.
  auto raw = static_cast<std::uint64_t>(std::stoll(text));
  EXPECT_TRUE(raw >> 63 & 1);
  EXPECT_FALSE(raw >> 62 & 1);
  // The two top bits hold the mark and the lower 62 the ticks, so the mask leaves exactly the tick
  // count.
  EXPECT_EQ(raw & ((1ull << 62) - 1), 638396640000000000ull);
}

TEST(InstantForm, MomentsOutsideTheClockRangeAreUnreadable) {
  // Ticks 0 (year 1) and the largest tick count are valid texts of the form. A clock of
  // nanoseconds (1677 to 2262) cannot hold them: they must not wrap around into some other date.
  // A clock of microseconds (a browser's) holds them: they read as exactly what they say.
  const auto first = DecodeInstant("-9223372036854775808");
  // This is -(2^62) - 1, whose bits are a set bit 63, a clear bit 62 and 62 ones: the local mark
  // with the largest tick count, 2^62 - 1.
  const auto last = DecodeInstant("-4611686018427387905");
  // Decided while compiling by the clock's own unit: anything finer than a microsecond has too
  // short a range for these two moments.
  if constexpr (std::ratio_less_v<Instant::period, std::micro>) {
    EXPECT_FALSE(first);
    EXPECT_FALSE(last);
  } else {
    ASSERT_TRUE(first && last);
    EXPECT_EQ(*first, sys_days{year{1} / 1 / 1});
    // 2^62 - 1 ticks of 100 ns are about 4.6e11 s, or some 14,600 years, so the moment lies beyond
    // the year 14000.
    EXPECT_GT(*last, sys_days{year{14000} / 1 / 1}) << "the far end, not wrapped round";
  }
  // Just inside the range still reads.
  Instant late = sys_days{year{2261} / 12 / 31};
  EXPECT_EQ(DecodeInstant(EncodeInstant(late)), late);
}

TEST(InstantForm, ReadsBackToTheTick) {
  // Whatever the clock's own unit (nanoseconds here, microseconds in a browser).
  Instant t = sys_days{year{2031} / 7 / 19} + 13h + 4min + 5s + duration_cast<Instant::duration>(123456789ns);
  auto back = DecodeInstant(EncodeInstant(t));
  ASSERT_TRUE(back);
  // A tick is 100 ns, so 123456789 ns are 1234567 ticks and 89 ns left over. On a nanosecond clock
  // those 89 ns are lost; a microsecond clock has nothing below a tick to lose.
  const auto subTick = t.time_since_epoch() % duration<std::int64_t, std::ratio<1, 10'000'000>>(1);
  EXPECT_EQ(*back, t - subTick) << "sub-tick part dropped";
  // Before 1970 the clock's own count is negative while the ticks since year 1 stay positive, so
  // the conversion has to hold on both sides of that date.
  Instant past = sys_days{year{1900} / 2 / 28};
  EXPECT_EQ(DecodeInstant(EncodeInstant(past)), past);
}

TEST(InstantForm, RejectsTextThatIsNotOneNumber) {
  // The whole text has to be one number that fits 64 signed bits. 9223372036854775808 is one too
  // large, and " -5" and "-12x" are texts that std::stoll alone would accept.
  for (const char* bad : {"", "abc", "-12x", " -5", "9223372036854775808", "1.5", "--1"})
    EXPECT_FALSE(DecodeInstant(bad)) << '"' << bad << '"';
}

TEST_F(PreDataTest, ElapsedRealTimeSurvivesATimeZoneChange) {
  PreData::TimeOffCDEnergy(wk::WallClock::NowUtc());
  EXPECT_EQ(store().GetString("TimeOffCDEnergy").front(), '-');
  // An hour and a half later the device flies from UTC+7 to UTC-5: local time jumps back.
  clock->Advance(90min);
  clock->SetUtcOffset(-5h);
  auto saved = PreData::TimeOffCDEnergy();
  ASSERT_TRUE(saved);
  // 90 minutes are 5400 s. Taken from local times, the 12 hours between the two zones would be
  // subtracted and the result would be negative.
  EXPECT_DOUBLE_EQ(SecondsSince(*saved), 5400);
}

TEST_F(PreDataTest, UnreadableInstantReadsAsAbsent) {
  // A damaged stamp has to look like one never written, so callers handle a single "no moment"
  // case.
  store().SetString("TimeGetFreeEnergy", "yesterday");
  EXPECT_FALSE(PreData::TimeGetFreeEnergy());
}

// --- text date form ---

TEST(TextDateForm, ReadsBackWhatItWrote) {
  // A leap day with a one-digit minute and second shows that the date is checked against the
  // calendar and that the fields are padded with zeros.
  LocalDateTime t = local_days{year{2024} / 2 / 29} + 23h + 5min + 9s;
  std::string text = FormatTextDate(t);
  EXPECT_EQ(text, "02/29/2024 23:05:09");
  EXPECT_EQ(ParseTextDate(text), t);
  LocalDateTime midnight = local_days{year{2025} / 12 / 31};
  EXPECT_EQ(ParseTextDate(FormatTextDate(midnight)), midnight);
}

TEST(TextDateForm, RejectsAnythingElse) {
  // Besides wrong separators and missing zeros, the list holds texts of the right shape with
  // impossible values: 30 February, month 13, hour 24 and minute 60. One ends in an extra space,
  // so a correct beginning is not enough.
  for (const char* bad : {"", "02/30/2024 10:00:00", "13/01/2024 10:00:00", "01/01/2024 24:00:00",
                          "01/01/2024 10:60:00", "1/1/2024 10:00:00", "01/01/2024 10:00:00 ",
                          "01-01-2024 10:00:00", "01/01/2024T10:00:00", "ab/cd/efgh ij:kl:mn"})
    EXPECT_FALSE(ParseTextDate(bad)) << '"' << bad << '"';
}

TEST_F(PreDataTest, DailyClaimDateIsLocalTime) {
  PreData::TimeGetReward(LocalNow());
  // 12:00 UTC at UTC+7.
  EXPECT_EQ(store().GetString("TimeGetReward"), "03/10/2024 19:00:00");
  // The text keeps whole seconds only; the two sides are equal because the test clock stands on a
  // whole second.
  EXPECT_EQ(PreData::TimeGetReward(), LocalNow());
  store().SetString("TimeGetReward", "not a date");
  EXPECT_FALSE(PreData::TimeGetReward());
}

TEST_F(PreDataTest, DiagnosticComponentStampsAndFlushes) {
  wk::Node* n = wk::World::Get().CreateNode("Test");
  n->AddComponent<whiskers::Test>();  // plain "Test" would be the fixture's base
  // Adding the component is not enough: a frame has to run before its log line and saved time are
  // checked.
  wk::World::Get().Frame(1 / 60.f);
  EXPECT_TRUE(wk::DeviceLog::Contains("03/10/2024 19:00:00"));
  // Still there after the store was closed and opened again.
  store().Close();
  ASSERT_TRUE(store().Open(folder));
  EXPECT_EQ(store().GetString("SavedTime"), "03/10/2024 19:00:00");
}

}  // namespace
}  // namespace whiskers
