// Stand-in for the outside analytics client: events with named parameters and user
// properties. Each becomes one JSON line of "analytics.jsonl" in the save folder ("time",
// "session", "event", "params", and "types": "string", "int" or "double" per parameter), written
// in batches on Flush (pause, quit) or when a batch is full, and is kept in memory so tests can
// read what was sent.
// Must not depend on the game.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace whiskers::sdk {

/// A parameter value: text, integer or floating point, as the backend types them.
using AnalyticsValue = std::variant<std::string, std::int64_t, double>;
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

struct AnalyticsEventRecord {
  std::string name;
  AnalyticsParams params;  ///< in the order they were added
  /// Text of a parameter ("" when absent; integers and doubles printed).
  std::string Param(const std::string& key) const;
  bool HasParam(const std::string& key) const;
};

class AnalyticsClient {
 public:
  AnalyticsClient() = delete;

  // The client's own event and parameter names for the predefined level and revenue events.
  static constexpr const char* kEventLevelStart = "level_start";
  static constexpr const char* kEventLevelEnd = "level_end";
  static constexpr const char* kParamLevel = "level";
  static constexpr const char* kParamSuccess = "success";
  static constexpr const char* kParamValue = "value";
  static constexpr const char* kParamCurrency = "currency";

  /// Starts appending to <folder>/analytics.jsonl. Without it the first event opens the file in
  /// the key-value store's folder, once that is known; until then events stay in memory only.
  static void Open(const std::string& folder);
  /// Writes what is pending, then stops writing to the file until the next Open (memory record
  /// kept).
  static void Close();
  /// Writes every pending event (the app goes to the background or quits).
  static void Flush();
  /// Events not written yet.
  static size_t pending();
  static void LogEvent(const std::string& name, AnalyticsParams params = {});
  static void SetUserProperty(const std::string& name, const std::string& value);

  /// Everything logged since the last Clear, oldest first.
  static const std::vector<AnalyticsEventRecord>& events();
  /// User properties as they were set, in order (name, value).
  static const std::vector<std::pair<std::string, std::string>>& userProperties();
  /// Forgets the memory record (the file is left alone).
  static void Clear();
  /// The file being appended to, or "" when closed.
  static std::string filePath();
};

}  // namespace whiskers::sdk
