// The game-facing analytics layer: level start, end, replay and item-click reports. It
// remembers the level last reported in this run, which every later report (and ad revenue)
// carries. Every operation swallows failures; a report that needs a level before any was
// reported sends nothing and logs "AdsUtils Log Error: ...".
#pragma once
#include <optional>
#include <string>
#include <utility>

#include "sdk/ad_network_sdk.h"
#include "sdk/mediation_sdk.h"

namespace whiskers::BaseService {

/// The level the analytics layer reports against.
struct LevelData {
  int currentOpenLevel = 0;
  std::string currentMode;
  bool success = true;
  LevelData() = default;
  explicit LevelData(int level) : currentOpenLevel(level) {}
  LevelData(int level, std::string mode, bool ok)
      : currentOpenLevel(level), currentMode(std::move(mode)), success(ok) {}
};

class LogcatUtils {
 public:
  LogcatUtils() = delete;

  /// Level start: level as text, "level_mode" when `mode` is non-empty.
  static void LogStartLevel(int startLevel, const std::string& mode = "");
  /// Level end: level as text, "level_mode" when non-empty, success "True"/"False".
  static void LogEndLevel(int startLevel, const std::string& mode, bool success);
  /// "event_user_replay": level (the last reported one; `startLevel` is not used), "play_count",
  /// "user_id", "success".
  static void LogRePlayLevel(int startLevel, int count, const std::string& userid, bool success);
  /// "event_click_item": level (the last reported one), "item_click", "type".
  static void LogEventCLickItem(int startLevel, const std::string& item, const std::string& type);
  /// A paid impression of the ad network: "ad_impression_admob" then "ad_revenue_sdk" (with the
  /// level when one was reported) to analytics, value = micros / 1e6 in USD; then an ad-revenue
  /// record "admob_sdk" to the attribution tracker in the network's currency. `adUnit` and
  /// `adNetworkName` are not used.
  static void TrackPaidAdEventAdmob(const sdk::AdValue& adValue, const std::string& adUnit,
                                    const std::string& adNetworkName, const std::string& adFormat);
  static void TrackPaidAdEventAdmob(long long valueMicros, const std::string& adUnit,
                                    const std::string& adNetworkName, const std::string& adFormat);
  /// A paid impression of the mediation SDK: "ad_impression_mediation" then "ad_revenue_sdk",
  /// then a record "applovin_max_sdk" with the network, unit and placement.
  static void TrackPaidAdEventApplovinMax(const sdk::MediationAdInfo& impressionData);
  /// The same for a unit, from what the mediation SDK knows of it (no caller).
  static void TrackPaidAdEventApplovinMax(const std::string& adUnitId);

  static void SetCurrentOpenLevel(int level, const std::string& mode, bool success);
  /// The level last reported in this run; nullopt before any report.
  static const std::optional<LevelData>& currentLevelData();
  /// Forgets the reported level (a fresh run; tests).
  static void Reset();
};

}  // namespace whiskers::BaseService
