/*
 * Holds the settings that decide how the simulated ads behave, and the small tools the simulation
 * runs on: a chance roll, a real-time delay and a hand-over to the main thread. The settings start
 * from built-in values overlaid with the config file, read on first use, and live in one shared
 * object. Set changes a single value after Check accepts it, while Use and ReloadSettings replace
 * the whole object.
 */
#include "sdk/ad_simulator.h"

#include <cmath>
#include <utility>

#include "engine/assets.h"
#include "engine/dispatcher.h"
#include "engine/json_map.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/tween.h"

namespace whiskers::sdk {
namespace {

// The order must follow AdFormat, because FormatName and ParseFormat cast between index and enum.
// The names are also the keys under "formats" in the config file.
constexpr std::array<const char*, kAdFormatCount> kNames = {"inter",   "rewarded", "banner",
                                                           "mrec",    "appopen",  "backfill"};

// What a device on a good connection sees: every format fills, a load takes a second or two.
AdSimSettings BuiltIn() {
  // Values are given by position, so reordering the fields of AdFormatSettings would shift their
  // meaning here.
  AdSimSettings s;
  s[AdFormat::inter] = {1, 1.5f, 0, 0, 0.004, 0, 0};
  s[AdFormat::rewarded] = {1, 2, 0, 0, 0.012, 0, 0};
  s[AdFormat::banner] = {1, 1, 0, 0, 0.0004, 400, 0};
  s[AdFormat::mrec] = {1, 1, 0, 0, 0.001, 0, 0};
  s[AdFormat::appopen] = {1, 1.5f, 0, 0, 0, 3000, 0};
  s[AdFormat::backfill] = {1, 1.5f, 0, 0, 0, 2500, 0};
  return s;
}

void ReadFormat(const wk::Json& j, AdFormatSettings& f) {
  wk::ReadField(j, "fill", f.fill);
  wk::ReadField(j, "loadDelay", f.loadDelay);
  wk::ReadField(j, "failLoad", f.failLoad);
  wk::ReadField(j, "failDisplay", f.failDisplay);
  wk::ReadField(j, "revenue", f.revenue);
  wk::ReadField(j, "revenueMicros", f.revenueMicros);
  wk::ReadField(j, "throw", f.raise);
}

// A missing file or a missing "ads" object quietly leaves the built-in values; a file that is not
// a JSON object is logged as well.
AdSimSettings FromConfig() {
  AdSimSettings s = BuiltIn();
  auto text = wk::Assets::ReadText("config/sdk_standins.json");
  if (!text) return s;
  const wk::Json root = wk::ParseJson(*text);
  if (!root.is_object()) {
    wk::DeviceLog::Error("config/sdk_standins.json is not a JSON object; the ad stand-ins use their built-in values");
    return s;
  }
  const auto it = root.find("ads");
  if (it == root.end() || !it->is_object()) return s;
  const wk::Json& ads = *it;
  wk::ReadField(ads, "initDelay", s.initDelay);
  wk::ReadField(ads, "interCloseAfter", s.interCloseAfter);
  wk::ReadField(ads, "rewardedDuration", s.rewardedDuration);
  wk::ReadField(ads, "appOpenCloseAfter", s.appOpenCloseAfter);
  // The loop runs over the known names, so an entry for any other format is ignored.
  if (auto f = ads.find("formats"); f != ads.end() && f->is_object())
    for (int i = 0; i < kAdFormatCount; ++i)
      if (auto one = f->find(kNames[static_cast<size_t>(i)]); one != f->end())
        ReadFormat(*one, s.formats[static_cast<size_t>(i)]);
  return s;
}

AdSimSettings& Current() {
  static AdSimSettings s = FromConfig();
  return s;
}

}  // namespace

// The cast turns a negative value into a huge index, so one check covers both ends.
const char* FormatName(AdFormat f) {
  const auto i = static_cast<size_t>(f);
  return i < kNames.size() ? kNames[i] : "?";
}

std::optional<AdFormat> ParseFormat(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (name == kNames[i]) return static_cast<AdFormat>(i);
  return std::nullopt;
}

AdSimSettings& AdSimulator::Settings() { return Current(); }
// Assigns into the same object, so references handed out by Settings stay valid and see the new
// values.
void AdSimulator::ReloadSettings() { Current() = FromConfig(); }
void AdSimulator::Use(const AdSimSettings& s) { Current() = s; }

bool AdSimulator::Check(AdFormat f, std::string_view key, double value, std::string* why) {
  auto fail = [&](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  const bool chance = key == "fill" || key == "fail-load" || key == "fail-display" || key == "throw";
  if (!chance && key != "delay" && key != "revenue" && key != "revenue-micros")
    return fail("unknown setting '" + std::string(key) + "'");
  // Must come before the range checks: NaN compares false both ways and would pass them.
  if (!std::isfinite(value)) return fail("the value is not a number");
  if (chance && (value < 0 || value > 1)) return fail("a chance runs from 0 to 1");
  if (value < 0) return fail("the value cannot be negative");
  if (key == "throw" && f != AdFormat::inter) return fail("only the mediation interstitial (inter) can throw");
  if (key == "delay" && value > 3600) return fail("a load takes at most an hour");
  if (key == "revenue-micros" && value > 1e12) return fail("too many micros");
  return true;
}

bool AdSimulator::Set(AdFormat f, std::string_view key, double value, std::string* why) {
  if (!Check(f, key, value, why)) return false;
  AdFormatSettings& s = Current()[f];
  // Check has refused unknown keys, so the last else can only be "revenue-micros", rounded to
  // whole micros (399.6 becomes 400). A key added to Check needs a branch here, or it would land
  // there.
  if (key == "fill") s.fill = static_cast<float>(value);
  else if (key == "fail-load") s.failLoad = static_cast<float>(value);
  else if (key == "fail-display") s.failDisplay = static_cast<float>(value);
  else if (key == "throw") s.raise = static_cast<float>(value);
  else if (key == "delay") s.loadDelay = static_cast<float>(value);
  else if (key == "revenue") s.revenue = value;
  else s.revenueMicros = std::llround(value);
  return true;
}

// The negated test also sends NaN to false. Chances of 0 and 1 are settled without drawing a
// random number.
bool AdSimulator::Chance(float p) {
  if (!(p > 0)) return false;
  if (p >= 1) return true;
  return wk::Random::Value() < p;
}

// Ignores the time scale because a full-screen ad holds it at 0, and delays must still run out
// meanwhile. A negative delay or NaN becomes 0.
void AdSimulator::After(float seconds, std::function<void()> fn) {
  wk::DelayedCall(seconds > 0 ? seconds : 0, std::move(fn), /*ignoreTimeScale=*/true);
}

void AdSimulator::Deliver(std::function<void()> fn) { wk::MainThreadDispatcher::Post(std::move(fn)); }

}  // namespace whiskers::sdk
