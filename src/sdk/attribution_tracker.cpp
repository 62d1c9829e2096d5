/*
 * Keeps each ad-revenue record twice, as a JSON line for the tracker's file and whole in memory,
 * in one state object that is never destroyed. Start only sets a flag and logs; TrackAdRevenue
 * does not consult that flag, so it takes records before Start as well. Clear empties the memory
 * list and leaves the file alone.
 */
#include "sdk/attribution_tracker.h"

#include "engine/log.h"
#include "engine/records.h"
#include "sdk/json_lines.h"

namespace whiskers::sdk {
namespace {

struct TrackerState {
  std::vector<AdRevenueRecord> records;
  JsonLinesFile file{"attribution.jsonl"};
  bool started = false;
};

TrackerState& T() {
  static auto* t = new TrackerState();
  return *t;
}

}  // namespace

void AttributionTracker::Start(const std::string& appToken, const std::string& environment) {
  // The first call wins: a later one is ignored even with another token or environment.
  if (T().started) return;
  T().started = true;
  // The token is the app's public identifier with the tracker, not a secret; still only its length
  // goes to the log.
  wk::DeviceLog::Info("Attribution stand-in: started (" + environment + ", token of " +
                      std::to_string(appToken.size()) + " characters)");
}

bool AttributionTracker::started() { return T().started; }

void AttributionTracker::TrackAdRevenue(const AdRevenueRecord& r) {
  nlohmann::ordered_json line;
  line["ad_revenue"] = r.source;
  line["amount"] = r.amount;
  line["currency"] = r.currency;
  // Empty details are left out of the line, while the record in memory keeps them as empty
  // strings.
  if (!r.network.empty()) line["network"] = r.network;
  if (!r.unit.empty()) line["unit"] = r.unit;
  if (!r.placement.empty()) line["placement"] = r.placement;
  T().file.Append(std::move(line));
  wk::AppendRecord(T().records, r);
}

void AttributionTracker::Open(const std::string& folder) { T().file.Open(folder); }
void AttributionTracker::Close() { T().file.Close(); }
void AttributionTracker::Flush() { T().file.Flush(); }
const std::vector<AdRevenueRecord>& AttributionTracker::records() { return T().records; }
void AttributionTracker::Clear() { T().records.clear(); }

}  // namespace whiskers::sdk
