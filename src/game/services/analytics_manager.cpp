/*
 * Turns game and ad happenings into named AnalyticsClient events, and measures how long the first
 * run lasted up to its first pause. Awake reads the stored first-run time and notes when this run
 * began; a pause that finds no usable time records one and reports the elapsed seconds. Each
 * pause, and the quit, ends by flushing the analytics client and the attribution tracker. The
 * reports run inside wrappers that catch standard exceptions, so a failed report does not
 * interrupt the game.
 */
#include "game/services/analytics_manager.h"

#include <cstdio>
#include <exception>
#include <limits>

#include "engine/log.h"
#include "engine/store.h"
#include "engine/wall_clock.h"
#include "game/services/service_instance.h"
#include "sdk/analytics_client.h"
#include "sdk/attribution_tracker.h"

namespace whiskers {
namespace {

using sdk::AnalyticsClient;
using sdk::AnalyticsParams;

// Every operation but the two the game relies on logs what went wrong.
template <class F>
void Logged(const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    wk::DeviceLog::Error(std::string("AnalyticsManager ") + what + ": " + e.what());
  }
}

template <class F>
void Quiet(F&& f) {
  try {
    f();
  } catch (const std::exception&) {
  }
}

// The year is taken in UTC, so around New Year it can differ from the year in the stored local
// text.
int YearOf(std::chrono::system_clock::time_point t) {
  return static_cast<int>(std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(t)}.year());
}

void FlushAll() {
  AnalyticsClient::Flush();
  sdk::AttributionTracker::Flush();
}

}  // namespace

std::string AnalyticsManager::FormatTime(std::chrono::system_clock::time_point t) {
  using namespace std::chrono;
  // The store keeps local time, so the shift comes before the split into day and time of day.
  // Fractions of a second are dropped: 15:04:05.9 on 7 March 2024 becomes "03/07/2024 15:04:05".
  const auto local = wk::WallClock::ToLocal(t);
  const auto day = floor<days>(local);
  const year_month_day ymd{day};
  const hh_mm_ss hms{floor<seconds>(local - day)};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02u/%02u/%04d %02d:%02d:%02d", static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()), static_cast<int>(ymd.year()), static_cast<int>(hms.hours().count()),
                static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count()));
  return buf;
}

std::optional<std::chrono::system_clock::time_point> AnalyticsManager::ParseTime(const std::string& text) {
  using namespace std::chrono;
  unsigned mo = 0, d = 0;
  int y = 0, h = 0, mi = 0, s = 0;
  char tail = 0;
  // The extra %c detects trailing text: a full timestamp fills six fields, one more character
  // makes seven, and a short text gives fewer, so only exactly six is accepted.
  if (std::sscanf(text.c_str(), "%u/%u/%d %d:%d:%d%c", &mo, &d, &y, &h, &mi, &s, &tail) != 6) return std::nullopt;
  const year_month_day ymd{year{y}, month{mo}, day{d}};
  // Checked before the arithmetic, because hour 25 would otherwise roll silently into the next
  // day. ok() rejects dates such as 02/30.
  if (!ymd.ok() || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return std::nullopt;
  const auto localSeconds = local_days{ymd} + hours{h} + minutes{mi} + seconds{s};
  // Local time back to UTC with the offset of that moment.
  const auto guess = sys_seconds{localSeconds.time_since_epoch()};
  // The local digits are first read as if they were UTC, then the offset is taken off: 15:00 at
  // two hours ahead of UTC gives 13:00.
  return guess - wk::WallClock::UtcOffsetAt(guess);
}

void AnalyticsManager::Awake() {
  if (!ClaimInstance(instance, this)) return;
  wk::KeyValueStore& store = wk::KeyValueStore::Get();
  if (store.HasKey(FIRSTTIME)) {
    const std::string text = store.GetString(FIRSTTIME, "");
    // Unreadable text leaves this empty, so the next pause treats the run as a first run and
    // overwrites the stored value.
    firstTimeOnTheGame = ParseTime(text);
    if (!firstTimeOnTheGame) wk::DeviceLog::Error("AnalyticsManager: cannot read the first-run time \"" + text + "\"");
  }
  timeStart = wk::WallClock::NowUtc();
}

void AnalyticsManager::OnApplicationPause(bool paused) {
  if (!paused) return;
  // A year up to 2020 counts as not recorded. Once a later year is set here, further pauses skip
  // this block.
  if (!firstTimeOnTheGame || YearOf(*firstTimeOnTheGame) <= 2020) {
    const auto now = wk::WallClock::NowUtc();
    firstTimeOnTheGame = now;
    wk::KeyValueStore::Get().SetString(FIRSTTIME, FormatTime(now));
    // Wall-clock difference in whole seconds, so 59.9 s counts as 59, and a clock set back during
    // the run can make it negative.
    const auto secs = std::chrono::duration_cast<std::chrono::seconds>(now - timeStart).count();
    // Truncated to a 32-bit int, as the backend's parameter is.
    LogEventTimesInFirstSection(static_cast<int>(static_cast<std::int32_t>(secs)));
  }
  // Comes last so that the first-run event logged above is part of this flush.
  FlushAll();
}

void AnalyticsManager::OnApplicationQuit() { FlushAll(); }

void AnalyticsManager::LogLevelStartEvent(int level) {
  // The lambda can capture by reference because Logged runs it before returning.
  Logged("LogLevelStartEvent", [&] { AnalyticsClient::LogEvent(AnalyticsEvent::LEVEL_START, {{"level", std::to_string(level)}}); });
}
void AnalyticsManager::LogLevelStartNoParamEvent() {
  Logged("LogLevelStartNoParamEvent", [] { AnalyticsClient::LogEvent(AnalyticsEvent::LEVEL_START); });
}
void AnalyticsManager::LogLevelCompleteEvent(int level) {
  Logged("LogLevelCompleteEvent",
         [&] { AnalyticsClient::LogEvent(AnalyticsEvent::LEVEL_COMPLETE, {{"level", std::to_string(level)}}); });
}
void AnalyticsManager::LogLevelCompleteNoParamEvent() {
  Logged("LogLevelCompleteNoParamEvent", [] { AnalyticsClient::LogEvent(AnalyticsEvent::LEVEL_COMPLETE); });
}
void AnalyticsManager::LogLevelFailEvent(int level, int failCount) {
  Logged("LogLevelFailEvent", [&] {
    AnalyticsClient::LogEvent(AnalyticsEvent::LEVEL_FAIL,
                              {{"level", std::to_string(level)}, {"failcount", std::to_string(failCount)}});
  });
}
void AnalyticsManager::LogLevelFailNoParamEvent() {
  Logged("LogLevelFailNoParamEvent", [] { AnalyticsClient::LogEvent(AnalyticsEvent::LEVEL_FAIL); });
}
void AnalyticsManager::LogEarnVirtualCurrencyEvent(const std::string& name, const std::string& value,
                                                   const std::string& source) {
  Logged("LogEarnVirtualCurrencyEvent", [&] {
    AnalyticsClient::LogEvent(AnalyticsEvent::EARN_VIRTUAL_CURRENCY,
                              {{"virtualCurrencyName", name}, {"value", value}, {"source", source}});
  });
}
void AnalyticsManager::LogSpendVirtualCurrencyEvent(const std::string& name, const std::string& value,
                                                    const std::string& item_name) {
  Logged("LogSpendVirtualCurrencyEvent", [&] {
    AnalyticsClient::LogEvent(AnalyticsEvent::SPEND_VIRTUAL_CURRENCY,
                              {{"virtualCurrencyName", name}, {"value", value}, {"item_name", item_name}});
  });
}
void AnalyticsManager::LogAdsEvent(const std::string& eventName, const std::string& placement,
                                   const std::string& error) {
  // Uses Quiet, so a failed ad report leaves no log line, unlike the level and currency reports.
  Quiet([&] { AnalyticsClient::LogEvent(eventName, {{"placement", placement}, {"error", error}}); });
}
void AnalyticsManager::LogEventTimesInFirstSection(int seconds) {
  Quiet([&] {
    AnalyticsClient::LogEvent(AnalyticsEvent::TIMES_PER_FIRST_SECTION, {{"timeplayed", std::to_string(seconds)}});
  });
}
void AnalyticsManager::LogEventCheckPoint(const std::string& table) {
  // The table goes into the event name, not a parameter, so table "3" is reported as
  // "unlock_table3".
  Logged("LogEventCheckPoint", [&] { AnalyticsClient::LogEvent(std::string(AnalyticsEvent::UNLOCK_TABLE) + table); });
}
void AnalyticsManager::SetUserproperties(int level) {
  Logged("SetUserproperties", [&] { AnalyticsClient::SetUserProperty("level", std::to_string(level)); });
}
void AnalyticsManager::LogSelectGame(const std::string& gameID) {
  Logged("LogSelectGame", [&] { AnalyticsClient::LogEvent("select_game", {{"gameID", gameID}}); });
}
void AnalyticsManager::LogTimePlayGame(const std::string& gameID, int seconds) {
  Logged("LogTimePlayGame", [&] {
    // Here "timeplayed" is sent as a 64-bit integer, while the first-run event sends the same key
    // as text.
    AnalyticsClient::LogEvent("time_play_game", {{"gameID", gameID}, {"timeplayed", static_cast<std::int64_t>(seconds)}});
  });
}
void AnalyticsManager::ATTShow() {
  Logged("ATTShow", [] { AnalyticsClient::LogEvent(AnalyticsEvent::ATT_SHOWED); });
}
void AnalyticsManager::ATTSuccess() {
  Logged("ATTSuccess", [] { AnalyticsClient::LogEvent(AnalyticsEvent::ATT_SUCCESS); });
}

}  // namespace whiskers
