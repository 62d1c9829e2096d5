/*
 * Turns level, item and ad revenue happenings into analytics events, and sends ad revenue to the
 * attribution tracker as well. A start or end report stores its level in one shared slot, and
 * later reports read the level from there, not from their own arguments. Replay and item reports
 * are therefore dropped, with an error in the log, until a level has been reported. Standard
 * exceptions thrown while reporting are caught and logged here, so they do not reach the caller.
 */
#include "sdk/logcat_utils.h"

#include <exception>

#include "engine/log.h"
#include "sdk/analytics_client.h"
#include "sdk/attribution_tracker.h"

namespace whiskers::BaseService {
namespace {

using sdk::AnalyticsClient;
using sdk::AnalyticsParams;

std::optional<LevelData>& Current() {
  // Created on first use, so a report made during another file's static initialisation still finds
  // it ready.
  static std::optional<LevelData> current;
  return current;
}

// Capitalised text, which is what the events carry in place of a JSON boolean.
const char* TrueFalse(bool b) { return b ? "True" : "False"; }

void LogError(const std::string& what) { wk::DeviceLog::Error("AdsUtils Log Error: " + what + " "); }

// The level every report carries: the one of the last start or end report of this run.
bool CurrentLevelText(std::string& out) {
  if (!Current()) {
    LogError("no level reported in this run");
    return false;
  }
  out = std::to_string(Current()->currentOpenLevel);
  return true;
}

// `success` is a pointer so that it can be left out: a start report passes null and the event gets
// no success parameter. An empty mode is left out in the same way.
void LevelEvent(const char* event, const std::string& mode, const bool* success) {
  std::string level;
  if (!CurrentLevelText(level)) return;
  AnalyticsParams p{{AnalyticsClient::kParamLevel, level}};
  if (!mode.empty()) p.emplace_back("level_mode", mode);
  if (success) p.emplace_back(AnalyticsClient::kParamSuccess, std::string(TrueFalse(*success)));
  AnalyticsClient::LogEvent(event, std::move(p));
}

}  // namespace

void LogcatUtils::SetCurrentOpenLevel(int level, const std::string& mode, bool success) {
  Current() = LevelData(level, mode, success);
}

const std::optional<LevelData>& LogcatUtils::currentLevelData() { return Current(); }
// After this, replay and item reports are refused again until the next start or end report, and ad
// events go out without a level.
void LogcatUtils::Reset() { Current().reset(); }

void LogcatUtils::LogStartLevel(int startLevel, const std::string& mode) {
  try {
    // Stored first, because LevelEvent reads the level back from the slot. The level stays stored
    // even if sending the event fails. A start counts as a success until the end report replaces
    // it.
    SetCurrentOpenLevel(startLevel, mode, true);
    LevelEvent(AnalyticsClient::kEventLevelStart, mode, nullptr);
  } catch (const std::exception& e) {
    LogError(e.what());
  }
}

void LogcatUtils::LogEndLevel(int startLevel, const std::string& mode, bool success) {
  try {
    // Stores the level again, so an end report works without an earlier start.
    SetCurrentOpenLevel(startLevel, mode, success);
    LevelEvent(AnalyticsClient::kEventLevelEnd, mode, &success);
  } catch (const std::exception& e) {
    LogError(e.what());
  }
}

// The level argument is unused: the event carries the level of the last start or end report, and
// nothing is sent when there is none.
void LogcatUtils::LogRePlayLevel(int /*startLevel*/, int count, const std::string& userid, bool success) {
  try {
    std::string level;
    if (!CurrentLevelText(level)) return;
    AnalyticsClient::LogEvent("event_user_replay", {{AnalyticsClient::kParamLevel, level},
                                                    {"play_count", std::to_string(count)},
                                                    {"user_id", userid},
                                                    {"success", std::string(TrueFalse(success))}});
  } catch (const std::exception& e) {
    LogError(e.what());
  }
}

void LogcatUtils::LogEventCLickItem(int /*startLevel*/, const std::string& item, const std::string& type) {
  try {
    std::string level;
    if (!CurrentLevelText(level)) return;
    AnalyticsClient::LogEvent("event_click_item", {{AnalyticsClient::kParamLevel, level},
                                                   {"item_click", item},
                                                   {"type", type}});
  } catch (const std::exception& e) {
    LogError(e.what());
  }
}

void LogcatUtils::TrackPaidAdEventAdmob(const sdk::AdValue& adValue, const std::string& /*adUnit*/,
                                        const std::string& /*adNetworkName*/, const std::string& adFormat) {
  // The two reports are guarded apart: a failure of one never stops the other.
  try {
    // The amount comes in millionths of a currency unit, so 1250000 is reported as 1.25.
    AnalyticsParams p{{AnalyticsClient::kParamValue, static_cast<double>(adValue.Value) / 1'000'000.0},
                      {AnalyticsClient::kParamCurrency, std::string("USD")},
                      {"ad_format", adFormat}};
    // Passed as a copy, since the same parameters are extended and sent again below. Only that
    // second event gets the level, as a number where the level events send text. An ad shown
    // before the first level is still reported, just without one.
    AnalyticsClient::LogEvent("ad_impression_admob", p);
    if (Current())
      p.emplace_back(AnalyticsClient::kParamLevel, static_cast<std::int64_t>(Current()->currentOpenLevel));
    AnalyticsClient::LogEvent("ad_revenue_sdk", std::move(p));
  } catch (const std::exception& e) {
    LogError(e.what());
  }
  try {
    sdk::AdRevenueRecord r;
    r.source = "admob_sdk";
    r.amount = static_cast<float>(adValue.Value) / 1'000'000.0f;
    r.currency = adValue.CurrencyCode;
    sdk::AttributionTracker::TrackAdRevenue(r);
  } catch (const std::exception& e) {
    LogError(e.what());
  }
}

void LogcatUtils::TrackPaidAdEventAdmob(long long valueMicros, const std::string& adUnit,
                                        const std::string& adNetworkName, const std::string& adFormat) {
  // With only an amount to go on, the currency is taken to be US dollars; the full overload does
  // the rest.
  TrackPaidAdEventAdmob(sdk::AdValue{valueMicros, "USD", 0}, adUnit, adNetworkName, adFormat);
}

void LogcatUtils::TrackPaidAdEventApplovinMax(const sdk::MediationAdInfo& impressionData) {
  try {
    // The revenue is passed on as it is, without the division by a million that the other
    // network's amounts need.
    AnalyticsParams p{{"ad_format", impressionData.adFormat},
                      {AnalyticsClient::kParamValue, impressionData.revenue},
                      {AnalyticsClient::kParamCurrency, std::string("USD")}};
    AnalyticsClient::LogEvent("ad_impression_mediation", p);
    if (Current())
      p.emplace_back(AnalyticsClient::kParamLevel, static_cast<std::int64_t>(Current()->currentOpenLevel));
    AnalyticsClient::LogEvent("ad_revenue_sdk", std::move(p));
  } catch (const std::exception& e) {
    LogError(e.what());
  }
  try {
    // The network, unit and placement go only to the tracker; the analytics events above do not
    // carry them.
    sdk::AdRevenueRecord r;
    r.source = "applovin_max_sdk";
    r.amount = impressionData.revenue;
    r.currency = "USD";
    r.network = impressionData.networkName;
    r.unit = impressionData.adUnitIdentifier;
    r.placement = impressionData.placement;
    sdk::AttributionTracker::TrackAdRevenue(r);
  } catch (const std::exception& e) {
    LogError(e.what());
  }
}

void LogcatUtils::TrackPaidAdEventApplovinMax(const std::string& adUnitId) {
  // The mediation SDK's information about the unit's last ad: only what it reported is known here.
  sdk::MediationAdInfo info;
  // Every other field keeps its default, so the unit reaches the tracker record, while the
  // analytics events hold default values for format and revenue.
  info.adUnitIdentifier = adUnitId;
  TrackPaidAdEventApplovinMax(info);
}

}  // namespace whiskers::BaseService
