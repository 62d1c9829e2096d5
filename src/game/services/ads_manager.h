// The one door through which the game asks for full-screen ads. It drives the mediation SDK
// (interstitial, rewarded, banner, medium rectangle), falls back to the ad network side when the
// mediation SDK has nothing ready, spaces full-screen ads by the remote "capping_ads", decides on
// the app-open ad when the app comes back, retries failed loads with a growing back-off and
// reports every step as an ad event. Callers never see an SDK: they ask, and carry on inside the
// callback they passed. A component on the services object, with its own single-instance rule.
// Free of SDL.
#pragma once
#include <functional>
#include <string>

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/tween.h"
#include "sdk/mediation_sdk.h"

namespace whiskers {

class AdsManager : public wk::Component {
 public:
  // --- scene (assets/config/services.json) ---
  /// An app-open ad may be shown on the next return to the foreground.
  bool canShowAppOpenAds = false;
  /// The next return to the foreground shows no app-open ad; cleared on every return.
  bool OpenNativeAds = false;
  bool NativeAdsEnable = false;
  bool bannerMaxEnable = false;
  bool isDebugAds = false;

  static inline wk::Ref<AdsManager> instance;

  /// The interstitial interval has elapsed: an interstitial may show.
  bool doneAdsInterval = true;
  /// Seconds of real time between the rewarded ad's close and its callback.
  float waitRewarded = 0.2f;
  static inline std::function<void(int)> actionRewarded;
  static inline std::function<void()> actionFullAds;
  /// Told true 5 s before a loop ad and false after it.
  static inline std::function<void(bool)> actionIngameAnoyingAds;
  static inline std::string forceAdsPosition;
  static inline std::string rewardAdsPosition;
  bool isBannerShowing = false;
  bool isAdsShowing = false;
  int interstitialRetryAttempt = 0;
  int bannerRetryAttempt = 0;
  int rewardedRetryAttempt = 0;
  /// Whole seconds of game time at the last interstitial load request.
  int tracking_timeLoadAds = 0;
  /// Seconds left in the loop-ad countdown.
  int cooldown_interval = 0;
  /// Interstitial requests made in this run.
  static inline int countAdsInter = 0;
  static constexpr int ADS_RESULT_FAIL = 0;
  static constexpr int ADS_RESULT_SUCCESS = 1;
  /// The rewarded ad on screen has granted its reward.
  bool IsReceivedRewarded = false;
  wk::RoutineHandle coroutine_IngameAds;

  // --- the call contract ---
  /// Interstitial at a natural break. `actionDone` runs exactly once: at once, or when the ad is
  /// gone. Every caller in the game passes "" and false.
  static void ShowInterAds(std::function<void()> actionDone, const std::string& position = "",
                           bool ignore_ads_interval = false);
  /// Rewarded ad: `actionDone(ADS_RESULT_SUCCESS)` once the reward is earned and the ad closed
  /// (0.2 s of real time later), `actionDone(ADS_RESULT_FAIL)` at once when nothing at all could be
  /// shown, and never when the ad was closed early or failed to display. Without an instance the
  /// request finds nothing.
  static void ShowRewardVideo(std::function<void(int)> actionDone, const std::string& position = "");
  /// The ads mode is not Disable and the store key "NoAds" is 0.
  static bool IsAdsEnable();

  void ShowAdUnit(std::function<void()> actionDone, const std::string& position, bool ignore_ads_interval);
  /// Starts the mediation SDK (after consent).
  void InitializeEngineAds();
  /// Clears doneAdsInterval and starts the interval timer (the ad network's interstitial closed).
  void SetAdsInterval();

  // --- banners and medium rectangle ---
  void ShowBanner();
  void HideBanner();
  void ToggleBannerVisibility();
  void ShowMRec();
  void HideMRec();
  void HideAllBanner();
  void ShowBannerCollapsible(bool show);
  void ShowBannerNormal(bool show);
  void LoadBannerCollapsible(bool showAfterLoadSuccess);
  void HideAndDestroyBannerCollapsible();
  bool IsAdmobBannerVisible();

  // --- loop ads (nothing in this game starts them) ---
  void CooldownAdsIngame();
  void StopCooldownAdsIngame();

  // --- others ---
  void RemoveAds();
  static bool CheckInternet();
  void ShowMessage(const std::string& msg);
  void TryInitAndRequestAd();
  void ReinitAdSdk();
  void CheckResetAdsInterval();
  void LoadFullAds() { LoadInterstitial(); }
  void LoadInterstitial();
  void LoadRewardedAd();
  void LoadMrec();
  void DelayInitBanner();
  /// Forwards to the analytics component when there is one.
  static void LogAdEvent(const std::string& evName, const std::string& placement, const std::string& error = "");
  void FirebaseLog(const std::string& name);
  void FirebaseLogInt(const std::string& name, int value);

  /// Requests made in this run (tests).
  static int interRequests() { return interRequests_; }
  static int rewardRequests() { return rewardRequests_; }
  static inline int interRequests_ = 0;
  static inline int rewardRequests_ = 0;

  void Awake() override;
  void OnApplicationPause(bool paused) override;

 private:
  void InitializeInterstitialAds();
  void InitializeRewardedAds();
  void InitializeBannerAds();
  void InitializeMRecAds();
  void StartAdsInterval();
  wk::Routine WaitEndAdsInterval(float seconds);
  wk::Routine CallRewardedAfterWait(std::function<void(int)> action);
  wk::Routine CooldownRoutine();
  /// Seconds of the back-off after the n-th consecutive failure: 2^min(6, n).
  static float BackOff(int attempts);
  /// A delayed call on game time (or real time), dropped with this component.
  wk::TweenPtr Later(float seconds, std::function<void()> fn, bool realTime = false);
  static void RunInMainThread(std::function<void()> action);
  void OnInterstitialEnded(bool failed);
  bool interSubscribed_ = false, rewardedSubscribed_ = false, bannerSubscribed_ = false, mrecSubscribed_ = false;
  bool sdkSubscribed_ = false;
  wk::TweenPtr notReadyRetry_;
};

}  // namespace whiskers
