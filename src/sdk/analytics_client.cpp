/*
 * Turns each event or user property into one ordered JSON object for the line file and a matching
 * entry in memory. Both sit in one shared state object: Open, Close, Flush and pending act on the
 * file alone, Clear on the memory alone. The alternative held by a parameter's variant decides
 * both the JSON value and the type name written beside it.
 */
#include "sdk/analytics_client.h"

#include <fstream>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/records.h"
#include "sdk/json_lines.h"

namespace whiskers::sdk {
namespace {

struct ClientState {
  std::vector<AnalyticsEventRecord> events;
  std::vector<std::pair<std::string, std::string>> userProperties;
  JsonLinesFile file{"analytics.jsonl"};
};

// Never destroyed: the last flush may come from anywhere at exit.
ClientState& State() {
  static auto* s = new ClientState();
  return *s;
}

std::string ValueText(const AnalyticsValue& v) {
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  if (auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
  std::ostringstream out;
  // Seventeen significant digits let a double survive the trip through text, at the price of 0.1
  // printing as 0.10000000000000001.
  out.precision(17);
  out << std::get<double>(v);
  return out.str();
}

const char* TypeName(const AnalyticsValue& v) {
  if (std::holds_alternative<std::string>(v)) return "string";
  if (std::holds_alternative<std::int64_t>(v)) return "int";
  return "double";
}

}  // namespace

std::string AnalyticsEventRecord::Param(const std::string& key) const {
  // If a name was added twice, the first value is returned here, while the JSON line keeps the
  // last one, because LogEvent assigns by key.
  for (auto& [k, v] : params)
    if (k == key) return ValueText(v);
  return {};
}

// Tells a missing parameter from one holding empty text; Param returns "" for both.
bool AnalyticsEventRecord::HasParam(const std::string& key) const {
  for (auto& kv : params)
    if (kv.first == key) return true;
  return false;
}

void AnalyticsClient::Open(const std::string& folder) { State().file.Open(folder); }
void AnalyticsClient::Close() { State().file.Close(); }
void AnalyticsClient::Flush() { State().file.Flush(); }
size_t AnalyticsClient::pending() { return State().file.pending(); }

void AnalyticsClient::LogEvent(const std::string& name, AnalyticsParams params) {
  nlohmann::ordered_json line;
  line["event"] = name;
  nlohmann::ordered_json p = nlohmann::ordered_json::object();
  nlohmann::ordered_json types = nlohmann::ordered_json::object();
  for (auto& [k, v] : params) {
    // The name gets its own reference because C++ before C++20 does not let a lambda capture a
    // structured binding directly.
    std::visit([&, &key = k](auto& x) { p[key] = x; }, v);
    types[k] = TypeName(v);
  }
  line["params"] = std::move(p);
  line["types"] = std::move(types);
  State().file.Append(std::move(line));
  // The parameters are moved only now, after the loop above has read them for the line.
  wk::AppendRecord(State().events, AnalyticsEventRecord{name, std::move(params)});
}

void AnalyticsClient::SetUserProperty(const std::string& name, const std::string& value) {
  nlohmann::ordered_json line;
  line["user_property"] = name;
  line["value"] = value;
  State().file.Append(std::move(line));
  wk::AppendRecord(State().userProperties, std::pair<std::string, std::string>(name, value));
}

const std::vector<AnalyticsEventRecord>& AnalyticsClient::events() { return State().events; }

const std::vector<std::pair<std::string, std::string>>& AnalyticsClient::userProperties() {
  return State().userProperties;
}

void AnalyticsClient::Clear() {
  State().events.clear();
  State().userProperties.clear();
}

std::string AnalyticsClient::filePath() { return State().file.path(); }

}  // namespace whiskers::sdk
