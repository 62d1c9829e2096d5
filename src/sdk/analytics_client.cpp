#include "sdk/analytics_client.h"

#include <fstream>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/store.h"

namespace whiskers::sdk {
namespace {

struct ClientState {
  std::vector<AnalyticsEventRecord> events;
  std::vector<std::pair<std::string, std::string>> userProperties;
  std::string path;
  std::unique_ptr<std::ofstream> file;
  bool closed = false;  // Close was asked for: no lazy opening until the next Open
};

ClientState& State() {
  static ClientState s;
  return s;
}

std::string ValueText(const AnalyticsValue& v) {
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  if (auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
  std::ostringstream out;
  out.precision(17);
  out << std::get<double>(v);
  return out.str();
}

// One line per record, flushed at once: the process may be killed right after a report.
void Append(const nlohmann::ordered_json& line) {
  auto& s = State();
  if (!s.file && !s.closed) {
    // Not opened by the start-up: follow the save folder once the store knows it.
    std::string folder = wk::KeyValueStore::Get().folder();
    if (!folder.empty()) AnalyticsClient::Open(folder);
  }
  if (!s.file || !*s.file) return;
  *s.file << line.dump() << '\n';
  s.file->flush();
}

}  // namespace

std::string AnalyticsEventRecord::Param(const std::string& key) const {
  for (auto& [k, v] : params)
    if (k == key) return ValueText(v);
  return {};
}

bool AnalyticsEventRecord::HasParam(const std::string& key) const {
  for (auto& kv : params)
    if (kv.first == key) return true;
  return false;
}

void AnalyticsClient::Open(const std::string& folder) {
  auto& s = State();
  std::string path = folder;
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  path += "analytics.jsonl";
  auto file = std::make_unique<std::ofstream>(path, std::ios::app | std::ios::binary);
  if (!*file) {
    s.file.reset();
    s.path.clear();
    return;
  }
  s.file = std::move(file);
  s.path = path;
  s.closed = false;
}

void AnalyticsClient::Close() {
  auto& s = State();
  s.file.reset();
  s.path.clear();
  s.closed = true;
}

void AnalyticsClient::LogEvent(const std::string& name, AnalyticsParams params) {
  nlohmann::ordered_json line;
  line["event"] = name;
  nlohmann::ordered_json p = nlohmann::ordered_json::object();
  for (auto& [k, v] : params) std::visit([&, &key = k](auto& x) { p[key] = x; }, v);
  line["params"] = std::move(p);
  Append(line);
  State().events.push_back({name, std::move(params)});
}

void AnalyticsClient::SetUserProperty(const std::string& name, const std::string& value) {
  nlohmann::ordered_json line;
  line["user_property"] = name;
  line["value"] = value;
  Append(line);
  State().userProperties.emplace_back(name, value);
}

const std::vector<AnalyticsEventRecord>& AnalyticsClient::events() { return State().events; }

const std::vector<std::pair<std::string, std::string>>& AnalyticsClient::userProperties() {
  return State().userProperties;
}

void AnalyticsClient::Clear() {
  State().events.clear();
  State().userProperties.clear();
}

std::string AnalyticsClient::filePath() { return State().path; }

}  // namespace whiskers::sdk
