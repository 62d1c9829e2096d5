// Stand-in for the outside attribution and ad-revenue tracker: ad-revenue records appended as JSON
// lines to "attribution.jsonl" in the save folder (batched like the analytics client's events) and
// kept in memory for tests. Its own component carries the app token and environment.
// Must not depend on the game.
#pragma once
#include <string>
#include <vector>

#include "engine/object.h"

namespace whiskers::sdk {

struct AdRevenueRecord {
  std::string source;  ///< "admob_sdk", "applovin_max_sdk"
  double amount = 0;
  std::string currency;
  std::string network;
  std::string unit;
  std::string placement;
};

class AttributionTracker {
 public:
  AttributionTracker() = delete;
  /// The tracker's own start (its component does this).
  static void Start(const std::string& appToken, const std::string& environment);
  static bool started();
  static void TrackAdRevenue(const AdRevenueRecord& record);
  static void Open(const std::string& folder);
  static void Close();
  static void Flush();
  static const std::vector<AdRevenueRecord>& records();
  static void Clear();
};

/// The tracker's component on the services object: starts it with its token and environment.
class AttributionTrackerComponent : public wk::Component {
 public:
  std::string appToken;
  std::string environment = "sandbox";
  void Awake() override { AttributionTracker::Start(appToken, environment); }
};

}  // namespace whiskers::sdk
