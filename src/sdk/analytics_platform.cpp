/*
 * Answers the dependency check from a counter and a configured threshold: each check is numbered,
 * its status is decided at once, and the callback receives it after the simulated delay. Settings,
 * counter and a run token share one state object, filled from the config on first use. A delayed
 * answer holds the token only weakly, so Reset, which replaces the token, silences answers still
 * on their way.
 */
#include "sdk/analytics_platform.h"

#include <memory>
#include <utility>

#include "engine/assets.h"
#include "engine/json_map.h"
#include "engine/log.h"
#include "sdk/ad_simulator.h"

namespace whiskers::sdk {
namespace {

AnalyticsPlatformSettings FromConfig() {
  AnalyticsPlatformSettings s;
  auto text = wk::Assets::ReadText("config/sdk_standins.json");
  if (!text) return s;
  const wk::Json root = wk::ParseJson(*text);
  if (!root.is_object() || !root.contains("analytics") || !root["analytics"].is_object()) return s;
  const wk::Json& a = root["analytics"];
  // The entry may be a word or a number: "never" becomes 0, "available" becomes 1, and anything
  // else is left to ReadField.
  if (auto it = a.find("dependencies"); it != a.end()) {
    if (it->is_string() && *it == "never") s.availableFromCheck = 0;
    else if (it->is_string() && *it == "available") s.availableFromCheck = 1;
    else wk::ReadField(a, "dependencies", s.availableFromCheck);
  }
  wk::ReadField(a, "checkDelay", s.checkDelay);
  if (s.availableFromCheck < 0) s.availableFromCheck = 0;
  // Written as a negated test so that NaN also becomes 0; a plain "less than 0" would let it
  // through.
  if (!(s.checkDelay >= 0)) s.checkDelay = 0;
  return s;
}

struct PlatformState {
  AnalyticsPlatformSettings settings = FromConfig();
  int checks = 0;
  // Only the ownership matters, the character is never read.
  std::shared_ptr<char> run = std::make_shared<char>(0);
};

PlatformState& P() {
  static auto* p = new PlatformState();
  return *p;
}

}  // namespace

const char* ToString(DependencyStatus s) {
  switch (s) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavilableMissing: return "UnavilableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  return "UnavailableOther";
}

void AnalyticsPlatform::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
  PlatformState& p = P();
  const int n = ++p.checks;
  const int from = p.settings.availableFromCheck;
  // With a threshold of 3, checks 1 and 2 answer UnavailableUpdating and check 3 onwards
  // Available; with 0, each check answers UnavailableOther.
  const DependencyStatus status = from > 0 && n >= from ? DependencyStatus::Available
                                  : from > 0           ? DependencyStatus::UnavailableUpdating
                                                       : DependencyStatus::UnavailableOther;
  // The status is captured by value, so changing the settings during the delay does not alter this
  // answer.
  AdSimulator::After(p.settings.checkDelay, [run = std::weak_ptr<char>(p.run), status, done = std::move(done)] {
    if (!run.expired() && done) done(status);
  });
}

void AnalyticsPlatform::GetDefaultApp() {}
int AnalyticsPlatform::checksStarted() { return P().checks; }
AnalyticsPlatformSettings& AnalyticsPlatform::Settings() { return P().settings; }

void AnalyticsPlatform::Reset() {
  PlatformState& p = P();
  p.settings = FromConfig();
  p.checks = 0;
  p.run = std::make_shared<char>(0);
}

}  // namespace whiskers::sdk
