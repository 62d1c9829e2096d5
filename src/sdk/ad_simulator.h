// What the desktop stand-ins of the two ad SDKs share: per format how often an ad is there, how
// long a load takes, how often a load or a show goes wrong and what an impression earns; the
// clock they load on (real time: an SDK's network does not stop with the game's time scale); and
// the hand-off of every notification to the main loop, as a real binding's "events on the main
// thread" does. Settings come from assets/config/sdk_standins.json ("ads") and can be changed at
// run time (scripts, tests). Must not depend on the game.
#pragma once
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace whiskers::sdk {

/// The simulated formats, by their script names: the mediation interstitial ("inter"), rewarded
/// video ("rewarded"), every banner ("banner": the mediation banner and both network banners),
/// the medium rectangle ("mrec"), the network's app-open ad ("appopen") and the network's
/// interstitial ("backfill").
enum class AdFormat { inter, rewarded, banner, mrec, appopen, backfill };
inline constexpr int kAdFormatCount = 6;
const char* FormatName(AdFormat f);
std::optional<AdFormat> ParseFormat(std::string_view name);

struct AdFormatSettings {
  /// Chance that a load finds an ad (0..1); otherwise it ends with "no fill".
  float fill = 1;
  /// Seconds of real time a load takes.
  float loadDelay = 1;
  /// Chance that a load ends with an error (checked before the fill).
  float failLoad = 0;
  /// Chance that showing a loaded ad fails.
  float failDisplay = 0;
  /// Mediation side: what one impression earns, in USD.
  double revenue = 0;
  /// Network side: what one impression earns, in micros of the currency (1e-6 USD).
  long long revenueMicros = 0;
  /// Chance that the show call itself throws (mediation interstitial only): the request's
  /// exception path.
  float raise = 0;
};

struct AdSimSettings {
  std::array<AdFormatSettings, kAdFormatCount> formats{};
  /// Seconds of real time each SDK takes to initialise.
  float initDelay = 0.5f;
  /// An interstitial (either SDK's) can be closed after this many seconds.
  float interCloseAfter = 5;
  /// A rewarded ad grants its reward after this many seconds; it can be closed from the start.
  float rewardedDuration = 15;
  /// An app-open ad can be closed after this many seconds.
  float appOpenCloseAfter = 2;

  AdFormatSettings& operator[](AdFormat f) { return formats[static_cast<size_t>(f)]; }
  const AdFormatSettings& operator[](AdFormat f) const { return formats[static_cast<size_t>(f)]; }
};

class AdSimulator {
 public:
  AdSimulator() = delete;

  /// The settings in use (read from the config file on first use).
  static AdSimSettings& Settings();
  /// Back to the config file's values (or the built-in ones when it is missing).
  static void ReloadSettings();
  /// Replaces every setting (tests).
  static void Use(const AdSimSettings& s);

  /// One setting by its script name: "fill", "fail-load", "fail-display", "delay", "revenue"
  /// (USD), "revenue-micros", "throw". False (and *why) for an unknown name or value.
  static bool Set(AdFormat f, std::string_view key, double value, std::string* why = nullptr);
  /// What Set would say, without changing anything.
  static bool Check(AdFormat f, std::string_view key, double value, std::string* why = nullptr);

  /// A chance: false at 0 and below, true at 1 and above, else a draw from the game's random
  /// source (so 0 and 1 draw nothing and leave a seeded run's sequence alone).
  static bool Chance(float p);
  /// Runs `fn` after `seconds` of real time, on the main loop.
  static void After(float seconds, std::function<void()> fn);
  /// Hands a notification to the main loop (frame step 2), whichever thread raised it.
  static void Deliver(std::function<void()> fn);
};

}  // namespace whiskers::sdk
