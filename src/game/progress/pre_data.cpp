/*
 * Keeps the player's progress, counts, prices, times and settings as separate keys in one
 * key-value store, with a getter and setter pair for most of them. Nothing is cached here, so each
 * read goes to the store and brings its own default for a missing key. Two time forms are in use:
 * instants are saved as a tick number through EncodeInstant and DecodeInstant, and the daily
 * reward's local time as text through FormatTextDate and ParseTextDate. Both decoders answer
 * nullopt for text they cannot read, so callers must handle a missing time. The key strings tie
 * the code to existing saves: renaming one loses the value stored under it.
 */
#include "game/progress/pre_data.h"

#include <charconv>
#include <cstdint>
#include <cstdio>

#include "engine/log.h"
#include "engine/store.h"
#include "engine/wall_clock.h"

namespace whiskers {
namespace {

using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

// 100-ns ticks from 0001-01-01 to 1970-01-01 (proleptic Gregorian).
constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;
// Set in each encoded instant to mark it as local kind, although the ticks themselves stay UTC. As
// the sign bit of a 64-bit number it makes the stored text negative.
constexpr std::uint64_t kLocalKindBit = 1ull << 63;
// The low 62 bits hold the ticks. Decoding masks with this too, so the two kind bits above them
// have no effect on the time read.
constexpr std::uint64_t kTicksMask = (1ull << 62) - 1;

wk::KeyValueStore& Store() { return wk::KeyValueStore::Get(); }

int GetInt(const char* key, int def) { return Store().GetInt(key, def); }
void SetInt(const char* key, int v) { Store().SetInt(key, v); }
float GetFloat(const char* key, float def) { return Store().GetFloat(key, def); }
void SetFloat(const char* key, float v) { Store().SetFloat(key, v); }

// A missing key and an unreadable text both come back as nullopt; the caller cannot tell them
// apart.
std::optional<Instant> GetInstant(const char* key) {
  if (!Store().HasKey(key)) return std::nullopt;
  return DecodeInstant(Store().GetString(key, ""));
}
void SetInstant(const char* key, Instant utc) { Store().SetString(key, EncodeInstant(utc)); }

// A count that cannot be negative (coins, booster turns) read from a damaged or edited save: 0,
// written back so the log line comes once and every later read agrees.
int CountOrZero(const char* key) {
  const int v = GetInt(key, 0);
  if (v >= 0) return v;
  wk::DeviceLog::Error(std::string("Stored ") + key + " is " + std::to_string(v) + ", below 0; reading 0");
  SetInt(key, 0);
  return 0;
}

// Switches are stored inverted so that a fresh install (no key) reads as on.
bool GetSwitch(const char* key) { return GetInt(key, 0) == 0; }
// The inverse of GetSwitch: on is stored as 0, off as 1.
void SetSwitch(const char* key, bool on) { SetInt(key, on ? 0 : 1); }

const char* NumKey(TypeBooster type) {
  switch (type) {
    case TypeBooster::ADDTIME: return "NumAddTime";
    case TypeBooster::SHRINK: return "NumShrink";
    case TypeBooster::MAGIC: return "NumMagic";
    case TypeBooster::FREEZE: return "NumFreeze";
  }
  // Reached only by a value outside the four enumerators. The switch has no default, so a compiler
  // can warn when a new booster is not handled.
  return "NumAddTime";
}

const char* PriceKey(TypeBooster type) {
  switch (type) {
    case TypeBooster::ADDTIME: return "PriceAddTime";
    case TypeBooster::SHRINK: return "PriceShrink";
    case TypeBooster::MAGIC: return "PriceMagic";
    // The key says Frozen where the enumerator says FREEZE; saved prices depend on this spelling.
    case TypeBooster::FREEZE: return "PriceFrozen";
  }
  return "PriceAddTime";
}

// Reads exactly len digits at pos. The digit test comes first because from_chars alone would
// accept a minus sign and would stop quietly at the first other character, reading "1x" as 1.
bool ParseFixed(std::string_view s, size_t pos, size_t len, int& out) {
  if (pos + len > s.size()) return false;
  for (size_t i = pos; i < pos + len; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  auto r = std::from_chars(s.data() + pos, s.data() + pos + len, out);
  return r.ec == std::errc{};
}

}  // namespace

// Floors to whole ticks, so times before 1970 also round towards the past. The Unix epoch itself
// has 621355968000000000 ticks and, with the kind bit set, is stored as "-8602016068854775808".
std::string EncodeInstant(Instant utc) {
  auto sinceUnix = std::chrono::floor<Ticks>(utc.time_since_epoch());
  auto ticks = static_cast<std::uint64_t>(sinceUnix.count() + kUnixEpochTicks) & kTicksMask;
  return std::to_string(static_cast<std::int64_t>(ticks | kLocalKindBit));
}

std::optional<Instant> DecodeInstant(std::string_view text) {
  std::int64_t raw = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), raw);
  // The number must fill the whole text: an empty string, a leading space or trailing characters
  // give nullopt.
  if (r.ec != std::errc{} || r.ptr != text.data() + text.size()) return std::nullopt;
  auto ticks = static_cast<std::int64_t>(static_cast<std::uint64_t>(raw) & kTicksMask);
  // The form reaches from year 1 to far past 9999; the clock's time_point only spans about
  // 1677 to 2262. Anything outside cannot have been written by this game's clock.
  const Ticks sinceUnix(ticks - kUnixEpochTicks);
  // A clock coarser than the form's ticks (microseconds on some platforms) holds every tick.
  constexpr bool kFinerClock = std::ratio_less_v<Instant::duration::period, Ticks::period>;
  // Flooring the clock's minimum lands just below it, and the extra tick steps back inside. For a
  // nanosecond clock the minimum is -92233720368547758.08 ticks, floored to ...759 and raised to
  // ...758.
  constexpr Ticks kMin = kFinerClock ? std::chrono::floor<Ticks>(Instant::duration::min()) + Ticks(1) : Ticks::min() + Ticks(1);
  constexpr Ticks kMax = kFinerClock ? std::chrono::floor<Ticks>(Instant::duration::max()) : Ticks::max();
  // Has to come before the conversion below, which would overflow on a finer clock for ticks
  // outside this range.
  if (sinceUnix < kMin || sinceUnix > kMax) return std::nullopt;
  return Instant(std::chrono::duration_cast<Instant::duration>(sinceUnix));
}

// Negative when `then` lies ahead of the clock, for instance after the device's time was set back.
double SecondsSince(Instant then) {
  return std::chrono::duration<double>(wk::WallClock::NowUtc() - then).count();
}

// Flooring to the day leaves a time of day that is never negative, even before 1970. Month comes
// first and fields are padded with zeros, so 7 March 2024, 9:05 becomes "03/07/2024 09:05:00".
// Years 1 to 9999 give the 19 characters that ParseTextDate insists on.
std::string FormatTextDate(LocalDateTime t) {
  auto day = std::chrono::floor<std::chrono::days>(t);
  std::chrono::year_month_day ymd{day};
  std::chrono::hh_mm_ss hms{t - day};
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02u/%02u/%04d %02d:%02d:%02d", unsigned(ymd.month()),
                unsigned(ymd.day()), int(ymd.year()), int(hms.hours().count()),
                int(hms.minutes().count()), int(hms.seconds().count()));
  return buf;
}

std::optional<LocalDateTime> ParseTextDate(std::string_view s) {
  // "MM/dd/yyyy HH:mm:ss"
  if (s.size() != 19 || s[2] != '/' || s[5] != '/' || s[10] != ' ' || s[13] != ':' || s[16] != ':')
    return std::nullopt;
  int mo, d, y, h, mi, se;
  if (!ParseFixed(s, 0, 2, mo) || !ParseFixed(s, 3, 2, d) || !ParseFixed(s, 6, 4, y) ||
      !ParseFixed(s, 11, 2, h) || !ParseFixed(s, 14, 2, mi) || !ParseFixed(s, 17, 2, se))
    return std::nullopt;
  std::chrono::year_month_day ymd{std::chrono::year(y), std::chrono::month(unsigned(mo)),
                                  std::chrono::day(unsigned(d))};
  // ok() refuses days the month does not have, such as 02/30, or 02/29 outside a leap year. The
  // year needs its own test, since chrono accepts year 0.
  if (!ymd.ok() || y < 1 || h > 23 || mi > 59 || se > 59) return std::nullopt;
  return std::chrono::local_days(ymd) + std::chrono::hours(h) + std::chrono::minutes(mi) +
         std::chrono::seconds(se);
}

// Whole seconds, because the text form holds no fractions: a value written and read back then
// compares equal.
LocalDateTime LocalNow() { return std::chrono::floor<std::chrono::seconds>(wk::WallClock::NowLocal()); }

std::string PreData::ID_User() { return Store().GetString("ID_User", ""); }
void PreData::ID_User(const std::string& id) { Store().SetString("ID_User", id); }
bool PreData::HasID_User() { return Store().HasKey("ID_User"); }

int PreData::CurLevel() { return GetInt("Cur_Level", 0); }
void PreData::CurLevel(int value) { SetInt("Cur_Level", value); }

// A missing key reads as 1800 s, half an hour.
float PreData::CDEnergyTime() { return GetFloat("CDEnergyTime", 1800); }
void PreData::CDEnergyTime(float seconds) { SetFloat("CDEnergyTime", seconds); }
std::optional<Instant> PreData::TimeOffCDEnergy() { return GetInstant("TimeOffCDEnergy"); }
void PreData::TimeOffCDEnergy(Instant utc) { SetInstant("TimeOffCDEnergy", utc); }

float PreData::CDFreeEnergyTime() { return GetFloat("CDFreeEnergyTime", 0); }
void PreData::CDFreeEnergyTime(float seconds) { SetFloat("CDFreeEnergyTime", seconds); }
std::optional<Instant> PreData::TimeGetFreeEnergy() { return GetInstant("TimeGetFreeEnergy"); }
void PreData::TimeGetFreeEnergy(Instant utc) { SetInstant("TimeGetFreeEnergy", utc); }
bool PreData::IsFreeEnergy() { return GetInt("IsFreeEnergy", 0) != 0; }
void PreData::IsFreeEnergy(bool value) { SetInt("IsFreeEnergy", value ? 1 : 0); }

int PreData::CurCoin() { return CountOrZero("Cur_Coin"); }
// Stores the value as given; a negative one is caught by CountOrZero at the next read, not here.
void PreData::CurCoin(int value) { SetInt("Cur_Coin", value); }
// A fresh install starts with 5. Unlike coins, the value is not checked for being below 0, and no
// upper limit is applied here, so gifts can take it past 5.
int PreData::CurEnergy() { return GetInt("CurEnergy", 5); }
void PreData::CurEnergy(int value) { SetInt("CurEnergy", value); }

// Can be nullopt while HasTimeGetReward is true: the key exists but its text does not parse.
// TimeGetRewardText returns that raw text.
std::optional<LocalDateTime> PreData::TimeGetReward() {
  if (!Store().HasKey("TimeGetReward")) return std::nullopt;
  return ParseTextDate(Store().GetString("TimeGetReward", ""));
}
void PreData::TimeGetReward(LocalDateTime local) {
  Store().SetString("TimeGetReward", FormatTextDate(local));
}
bool PreData::HasTimeGetReward() { return Store().HasKey("TimeGetReward"); }
std::string PreData::TimeGetRewardText() { return Store().GetString("TimeGetReward", ""); }
int PreData::RewardDay() { return GetInt("RewardDay", 0); }
void PreData::RewardDay(int value) { SetInt("RewardDay", value); }
int PreData::DayClaimed() { return GetInt("DayClaimed", 0); }
void PreData::DayClaimed(int value) { SetInt("DayClaimed", value); }

// The named pairs from here on forward to NumBooster and PriceBooster, so both ways of asking
// share one key and one default.
int PreData::NumAddTime() { return NumBooster(TypeBooster::ADDTIME); }
void PreData::NumAddTime(int value) { NumBooster(TypeBooster::ADDTIME, value); }
int PreData::NumShrink() { return NumBooster(TypeBooster::SHRINK); }
void PreData::NumShrink(int value) { NumBooster(TypeBooster::SHRINK, value); }
int PreData::NumMagic() { return NumBooster(TypeBooster::MAGIC); }
void PreData::NumMagic(int value) { NumBooster(TypeBooster::MAGIC, value); }
int PreData::NumFreeze() { return NumBooster(TypeBooster::FREEZE); }
void PreData::NumFreeze(int value) { NumBooster(TypeBooster::FREEZE, value); }
int PreData::NumBooster(TypeBooster type) { return CountOrZero(NumKey(type)); }
void PreData::NumBooster(TypeBooster type, int value) { SetInt(NumKey(type), value); }

int PreData::PriceAddTime() { return PriceBooster(TypeBooster::ADDTIME); }
void PreData::PriceAddTime(int value) { PriceBooster(TypeBooster::ADDTIME, value); }
int PreData::PriceShrink() { return PriceBooster(TypeBooster::SHRINK); }
void PreData::PriceShrink(int value) { PriceBooster(TypeBooster::SHRINK, value); }
int PreData::PriceMagic() { return PriceBooster(TypeBooster::MAGIC); }
void PreData::PriceMagic(int value) { PriceBooster(TypeBooster::MAGIC, value); }
int PreData::PriceFrozen() { return PriceBooster(TypeBooster::FREEZE); }
void PreData::PriceFrozen(int value) { PriceBooster(TypeBooster::FREEZE, value); }
// 80 for each booster until a price is stored.
int PreData::PriceBooster(TypeBooster type) { return GetInt(PriceKey(type), 80); }
void PreData::PriceBooster(TypeBooster type, int value) { SetInt(PriceKey(type), value); }

bool PreData::Sound() { return GetSwitch("Sound"); }
void PreData::Sound(bool on) { SetSwitch("Sound", on); }
bool PreData::Music() { return GetSwitch("Music"); }
void PreData::Music(bool on) { SetSwitch("Music", on); }
bool PreData::Vibrate() { return GetSwitch("Vibrate"); }
void PreData::Vibrate(bool on) { SetSwitch("Vibrate", on); }
// Stored the plain way, unlike the three switches above, so a fresh install reads as off.
bool PreData::ColourBlind() { return GetInt("ColourBlind", 0) == 1; }
void PreData::ColourBlind(bool on) { SetInt("ColourBlind", on ? 1 : 0); }

// True until SetIsFirstPlayGame stores 1; there is no setter that turns it back.
bool PreData::IsFirstPlayGame() { return GetInt("First_Play", 0) == 0; }
void PreData::SetIsFirstPlayGame() { SetInt("First_Play", 1); }

// One key per level, "Replay12" for level 12; a level without a key reads as 0.
int PreData::GetNumberReplayLevel(int numberLevel) {
  return Store().GetInt("Replay" + std::to_string(numberLevel), 0);
}
void PreData::SetNumberReplayLevel(int numberLevel, int value) {
  Store().SetInt("Replay" + std::to_string(numberLevel), value);
}

// The text from ToString is part of the key, so changing it would make unlocked boosters read as
// locked. Gives 0 or, after SetBoosterUnlock, 1.
int PreData::GetBoosterUnlock(TypeBooster type) {
  return Store().GetInt("Booster" + std::string(ToString(type)), 0);
}
void PreData::SetBoosterUnlock(TypeBooster type) {
  Store().SetInt("Booster" + std::string(ToString(type)), 1);
}

// No setter above calls this; code that wants the store saved at a given moment has to ask for it.
void PreData::Save() { Store().Save(); }

}  // namespace whiskers
