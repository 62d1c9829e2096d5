// The one door through which game code asks for full-screen ads. Callers never look at an ad
// SDK: they ask, and carry on inside the callback they passed.
//
// This is the desktop stand-in. By default it answers as a device with nothing loaded would:
// an interstitial request calls back at once, a rewarded request calls back at once with
// ADS_RESULT_FAIL. Tests script the other outcomes the contract allows.
// Must not depend on the game.
#pragma once
#include <functional>
#include <string>

namespace whiskers {

/// What the stand-in does with the next requests of one format.
enum class AdsOutcome {
  NothingAvailable,  ///< nothing shown; inter: callback at once; rewarded: callback(0) at once
  Shown,             ///< an ad "plays" and closes at once; inter: callback; rewarded: callback(1)
  Pending,           ///< an ad is on screen until FinishPendingAd(); the callback waits for it
  ClosedEarly,       ///< rewarded only: closed before the reward, the callback never runs
};

class AdsManager {
 public:
  AdsManager() = delete;

  static constexpr int ADS_RESULT_FAIL = 0;     ///< rewarded: no ad was shown
  static constexpr int ADS_RESULT_SUCCESS = 1;  ///< rewarded: grant the reward

  /// Interstitial at a natural break. `actionDone` runs exactly once (at once, or when the ad
  /// is gone). Every caller in the game passes "" and false.
  static void ShowInterAds(std::function<void()> actionDone, const std::string& position = "",
                           bool ignore_ads_interval = false);
  /// Rewarded ad. `actionDone(ADS_RESULT_SUCCESS | ADS_RESULT_FAIL)`, or never when the ad was
  /// closed early. Callers grant their reward whenever the callback runs.
  static void ShowRewardVideo(std::function<void(int)> actionDone, const std::string& position = "");

  /// Ads are on unless the store key "NoAds" is 1 (rewarded ads ignore this).
  static bool IsAdsEnable();

  /// Interstitial requests made in this run.
  static inline int countAdsInter = 0;

  // --- stand-in controls (tests, debug) ---
  static void SetInterOutcome(AdsOutcome outcome);
  static void SetRewardOutcome(AdsOutcome outcome);
  /// True while a Pending ad is "on screen".
  static bool HasPendingAd();
  /// Closes the pending ad: its callback runs now (rewarded with ADS_RESULT_SUCCESS).
  static void FinishPendingAd();
  /// Requests seen since the last reset.
  static int interRequests();
  static int rewardRequests();
  /// Back to "nothing available", counters and pending ad cleared.
  static void ResetStandIn();
};

}  // namespace whiskers
