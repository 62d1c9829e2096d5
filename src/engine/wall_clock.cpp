// Wall-clock time, from the machine or from a fake.
#include "engine/wall_clock.h"

#include <ctime>

namespace wk {
namespace {

using namespace std::chrono;

// Guards only which source is installed; a source must protect its own state, as FakeWallClock
// does.
std::mutex g_sourceMutex;
// Created on first use with the system clock, so a source exists before any SetSource. Hold
// g_sourceMutex while using the reference.
std::shared_ptr<WallClockSource>& SourceSlot() {
  static std::shared_ptr<WallClockSource> s = std::make_shared<SystemWallClock>();
  return s;
}

}  // namespace

system_clock::time_point SystemWallClock::NowUtc() const { return system_clock::now(); }

seconds SystemWallClock::UtcOffsetAt(system_clock::time_point at) const {
  std::time_t t = system_clock::to_time_t(at);
  std::tm local{};
  // If the conversion fails, local time falls back to UTC.
  if (!localtime_r(&t, &local)) return seconds{0};
  return seconds{local.tm_gmtoff};
}

FakeWallClock::FakeWallClock() : FakeWallClock(sys_days{year{2024} / January / 1}) {}

FakeWallClock::FakeWallClock(system_clock::time_point utc, seconds offset)
    : utc_(utc), offset_(offset) {}

void FakeWallClock::SetUtc(system_clock::time_point utc) {
  std::lock_guard lock(mutex_);
  utc_ = utc;
}

void FakeWallClock::SetLocal(local_seconds local) {
  std::lock_guard lock(mutex_);
  // The inverse of ToLocal: local 12:00 with an offset of 7200 s stores 10:00 UTC.
  utc_ = system_clock::time_point{local.time_since_epoch() - offset_};
}

void FakeWallClock::Advance(system_clock::duration d) {
  std::lock_guard lock(mutex_);
  utc_ += d;
}

void FakeWallClock::SetUtcOffset(seconds offset) {
  std::lock_guard lock(mutex_);
  offset_ = offset;
}

system_clock::time_point FakeWallClock::NowUtc() const {
  std::lock_guard lock(mutex_);
  return utc_;
}

seconds FakeWallClock::UtcOffsetAt(system_clock::time_point) const {
  std::lock_guard lock(mutex_);
  return offset_;
}

// Returns a shared copy, so the caller's source stays alive even if SetSource replaces it
// meanwhile.
std::shared_ptr<WallClockSource> WallClock::source() {
  std::lock_guard lock(g_sourceMutex);
  return SourceSlot();
}

void WallClock::SetSource(std::shared_ptr<WallClockSource> src) {
  // Null is replaced before storing, so the slot always holds a source and callers can dereference
  // it unchecked.
  if (!src) src = std::make_shared<SystemWallClock>();
  std::lock_guard lock(g_sourceMutex);
  SourceSlot() = std::move(src);
}

void WallClock::ResetSource() { SetSource(nullptr); }

system_clock::time_point WallClock::NowUtc() { return source()->NowUtc(); }

seconds WallClock::UtcOffset() {
  // Keeps one source for both calls; a SetSource in between cannot mix two clocks.
  auto s = source();
  return s->UtcOffsetAt(s->NowUtc());
}

seconds WallClock::UtcOffsetAt(system_clock::time_point at) { return source()->UtcOffsetAt(at); }

local_time<system_clock::duration> WallClock::ToLocal(system_clock::time_point utc) {
  // The offset is looked up for the given instant, not for now, so a summer date converted in
  // winter gets its summer offset from the system clock.
  return local_time<system_clock::duration>{utc.time_since_epoch() + source()->UtcOffsetAt(utc)};
}

local_time<system_clock::duration> WallClock::NowLocalPrecise() {
  auto s = source();
  auto utc = s->NowUtc();
  // One read of the source, so "now" and its offset belong to the same instant.
  return local_time<system_clock::duration>{utc.time_since_epoch() + s->UtcOffsetAt(utc)};
}

// Floor rounds towards the past even before 1970: -0.5 s becomes -1 s, where a plain cast would
// give 0.
local_seconds WallClock::NowLocal() { return floor<seconds>(NowLocalPrecise()); }

}  // namespace wk
