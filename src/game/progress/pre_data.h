// The player's saved data: one static getter and setter per stored value, straight over the
// key-value store. Nothing is cached here, so every read sees the last write; nothing is
// clamped here either, callers keep their own values in range; only a count that cannot be
// negative (coins, booster turns) reads a negative stored value as 0, with a log line. Never
// deletes a key.
// "Coin" and "Heart" belong to an older save layout and are never touched.
#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "game/play/type_booster.h"

namespace whiskers {

/// A moment in real time, in UTC (what the wall clock's NowUtc gives).
using Instant = std::chrono::system_clock::time_point;
/// A local date and time to the second, as the device's clock shows it.
using LocalDateTime = std::chrono::local_seconds;

/// Instant form: 100-ns ticks since 0001-01-01 UTC in bits 61..0, bit 63 set (taken from local
/// time), written as signed decimal, so the text is negative. Sub-tick precision is dropped.
std::string EncodeInstant(Instant utc);
/// Bits 61..0 back as UTC ticks; nullopt when the text is not a whole 64-bit decimal number or
/// names a moment the clock cannot hold (before 1678 or after 2261).
std::optional<Instant> DecodeInstant(std::string_view text);
/// Real seconds from `then` to the wall clock's now; a time-zone change in between does not
/// count, because both ends are UTC.
double SecondsSince(Instant then);

/// Text date form: "MM/dd/yyyy HH:mm:ss" (24-hour, zero-padded), whatever the device language,
/// so a saved date always parses back on the same device.
std::string FormatTextDate(LocalDateTime t);
/// Exactly the form FormatTextDate writes; nullopt for anything else or an impossible date.
std::optional<LocalDateTime> ParseTextDate(std::string_view text);
/// The wall clock's local now, truncated to the second.
LocalDateTime LocalNow();

class PreData {
 public:
  PreData() = delete;

  /// "ID_User"; empty when absent. Test HasID_User first.
  static std::string ID_User();
  static void ID_User(const std::string& id);
  static bool HasID_User();

  /// "Cur_Level": zero-based index of the level to play. Default 0.
  static int CurLevel();
  static void CurLevel(int value);

  /// "CDEnergyTime": seconds left to the next energy when saved. Default 1800.
  static float CDEnergyTime();
  static void CDEnergyTime(float seconds);
  /// "TimeOffCDEnergy" (instant form): when CDEnergyTime was saved. nullopt when absent or unreadable.
  static std::optional<Instant> TimeOffCDEnergy();
  static void TimeOffCDEnergy(Instant utc);

  /// "CDFreeEnergyTime": seconds of free energy left when saved. Default 0.
  static float CDFreeEnergyTime();
  static void CDFreeEnergyTime(float seconds);
  /// "TimeGetFreeEnergy" (instant form): when CDFreeEnergyTime was saved.
  static std::optional<Instant> TimeGetFreeEnergy();
  static void TimeGetFreeEnergy(Instant utc);
  /// "IsFreeEnergy": int 0/1, any non-zero reads true. Default false.
  static bool IsFreeEnergy();
  static void IsFreeEnergy(bool value);

  /// "Cur_Coin". Default 0.
  static int CurCoin();
  static void CurCoin(int value);
  /// "CurEnergy". Default 5.
  static int CurEnergy();
  static void CurEnergy(int value);

  /// "TimeGetReward" (text date form): local time of the last daily claim. nullopt when absent
  /// or unreadable.
  static std::optional<LocalDateTime> TimeGetReward();
  static void TimeGetReward(LocalDateTime local);
  /// "TimeGetReward" is stored (readable or not), and its text as stored ("" when absent).
  static bool HasTimeGetReward();
  static std::string TimeGetRewardText();
  /// "RewardDay". Default 0.
  static int RewardDay();
  static void RewardDay(int value);
  /// "DayClaimed": days claimed in this 7-day cycle. Default 0.
  static int DayClaimed();
  static void DayClaimed(int value);

  /// Booster turns: "NumAddTime", "NumShrink", "NumMagic", "NumFreeze". Default 0.
  static int NumAddTime();
  static void NumAddTime(int value);
  static int NumShrink();
  static void NumShrink(int value);
  static int NumMagic();
  static void NumMagic(int value);
  static int NumFreeze();
  static void NumFreeze(int value);
  /// The same four keys chosen by type.
  static int NumBooster(TypeBooster type);
  static void NumBooster(TypeBooster type, int value);

  /// Coin price of one turn: "PriceAddTime", "PriceShrink", "PriceMagic", "PriceFrozen". Default 80.
  static int PriceAddTime();
  static void PriceAddTime(int value);
  static int PriceShrink();
  static void PriceShrink(int value);
  static int PriceMagic();
  static void PriceMagic(int value);
  static int PriceFrozen();
  static void PriceFrozen(int value);
  /// The same four keys chosen by type (FREEZE is "PriceFrozen").
  static int PriceBooster(TypeBooster type);
  static void PriceBooster(TypeBooster type, int value);

  /// Switches "Sound", "Music", "Vibrate", stored inverted: 0 or absent is on, 1 is off.
  static bool Sound();
  static void Sound(bool on);
  static bool Music();
  static void Music(bool on);
  static bool Vibrate();
  static void Vibrate(bool on);
  /// "ColourBlind": 1 shows a symbol per colour on cats and fruit; 0 or absent is off.
  static bool ColourBlind();
  static void ColourBlind(bool on);

  /// "First_Play": true while 0 or absent. SetIsFirstPlayGame writes 1; nothing writes 0.
  static bool IsFirstPlayGame();
  static void SetIsFirstPlayGame();

  /// "Replay" + numberLevel in plain decimal (Replay0, Replay12): times that level was started.
  static int GetNumberReplayLevel(int numberLevel);
  static void SetNumberReplayLevel(int numberLevel, int value);

  /// "Booster" + name (BoosterADDTIME ...): 1 once unlocked, default 0. There is no re-lock.
  static int GetBoosterUnlock(TypeBooster type);
  static void SetBoosterUnlock(TypeBooster type);

  /// Flushes pending writes to durable storage.
  static void Save();
};

}  // namespace whiskers
