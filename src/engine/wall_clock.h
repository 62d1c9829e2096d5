// Wall-clock time: "now" in UTC and in local time, and the local offset from UTC.
// Injectable, so tests travel in time and change time zone without touching the machine's clock.
// Must not depend on SDL or on the game.
#pragma once
#include <chrono>
#include <memory>
#include <mutex>

namespace wk {

/// Where wall-clock time comes from.
class WallClockSource {
 public:
  virtual ~WallClockSource() = default;
  virtual std::chrono::system_clock::time_point NowUtc() const = 0;
  /// Local time minus UTC at the instant `at` (daylight saving included).
  virtual std::chrono::seconds UtcOffsetAt(std::chrono::system_clock::time_point at) const = 0;
};

/// The machine's clock and time zone (localtime_r / tm_gmtoff).
class SystemWallClock : public WallClockSource {
 public:
  std::chrono::system_clock::time_point NowUtc() const override;
  std::chrono::seconds UtcOffsetAt(std::chrono::system_clock::time_point at) const override;
};

/// A clock that only moves when told to; one fixed UTC offset for every instant.
class FakeWallClock : public WallClockSource {
 public:
  /// Starts at 2024-01-01 00:00:00 UTC with offset 0 unless told otherwise.
  FakeWallClock();
  explicit FakeWallClock(std::chrono::system_clock::time_point utc,
                         std::chrono::seconds offset = std::chrono::seconds{0});

  void SetUtc(std::chrono::system_clock::time_point utc);
  /// Sets the clock so that local time reads `local` under the current offset.
  void SetLocal(std::chrono::local_seconds local);
  void Advance(std::chrono::system_clock::duration d);
  /// Changes time zone: UTC stays, local time moves by the difference.
  void SetUtcOffset(std::chrono::seconds offset);

  std::chrono::system_clock::time_point NowUtc() const override;
  std::chrono::seconds UtcOffsetAt(std::chrono::system_clock::time_point at) const override;

 private:
  mutable std::mutex mutex_;
  std::chrono::system_clock::time_point utc_;
  std::chrono::seconds offset_{0};
};

class WallClock {
 public:
  static std::chrono::system_clock::time_point NowUtc();
  /// Local time minus UTC, now.
  static std::chrono::seconds UtcOffset();
  /// Local time minus UTC at the instant `at`.
  static std::chrono::seconds UtcOffsetAt(std::chrono::system_clock::time_point at);
  /// Local time now, whole seconds.
  static std::chrono::local_seconds NowLocal();
  /// Local time now, full resolution of the clock.
  static std::chrono::local_time<std::chrono::system_clock::duration> NowLocalPrecise();
  /// UTC instant -> local time under the offset in force at that instant.
  static std::chrono::local_time<std::chrono::system_clock::duration> ToLocal(
      std::chrono::system_clock::time_point utc);

  /// Replaces the source (tests: a FakeWallClock); nullptr means the system clock.
  static void SetSource(std::shared_ptr<WallClockSource> source);
  /// Back to the system clock.
  static void ResetSource();
  static std::shared_ptr<WallClockSource> source();
};

}  // namespace wk
