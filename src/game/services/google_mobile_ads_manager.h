// The ad network side: the two bottom banners (a collapsible one and a normal one, at most one on
// screen), the backfill interstitial used when the mediation side has nothing ready, and the
// app-open ad shown when the player comes back to the app. Free of SDL.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/tween.h"
#include "sdk/ad_network_sdk.h"
#include "sdk/sdk_event.h"

namespace whiskers {

class GoogleMobileAdsManager : public wk::Component {
 public:
  static inline wk::Ref<GoogleMobileAdsManager> instance;

  // --- scene (assets/config/services.json) ---
  /// Banners may be loaded when the SDK has initialised.
  bool enableAdmobBanner = true;
  /// Load both banners when the SDK has initialised.
  bool loadBannerWhenStart = true;
  /// Start the SDK as soon as the component is created.
  bool AutoInitializeWhenStart = true;
  /// Ending an interstitial request here allows app-open ads again.
  bool affectedToAOA = false;

  std::shared_ptr<sdk::InterstitialAd> _interstitialAd;
  int interstitialRetryAttempt = 0;
  static inline std::function<void()> actionFullAds;
  /// This side's own interstitial interval has elapsed.
  bool doneAdsInterval = true;
  bool lastTimeShowAsBackFill = false;
  bool isBannerNormalShow = false;
  bool isBannerCollapseShow = false;
  std::map<std::string, std::shared_ptr<sdk::BannerView>> mapBanner;
  /// After every banner show or hide: true when either banner is meant to be on screen.
  sdk::SdkEvent<bool> OnBannerStateChanged;
  std::shared_ptr<sdk::BannerView> bannerView;        ///< the collapsible banner
  std::shared_ptr<sdk::BannerView> bannerViewNormal;  ///< the normal banner
  static constexpr const char* KEY_BANNER_NORMAL = "Normal";
  static constexpr const char* KEY_BANNER_COLLAPSE = "Collapse";
  static std::string GetKeyBannerWithTypeCollapse(const std::string& key) { return key + "_Collapse"; }

  void Awake() override;

  /// Starts the SDK; every completion reloads the banners (when set to), the interstitial and the
  /// app-open ad. Called at creation, after consent and after every remote configuration fetch.
  void InitializeEngineAds();
  /// `actionDone` runs exactly once: when the interstitial closes or fails to open, or at once.
  void ShowInterstitialAd(std::function<void()> actionDone, bool showAsBackfill);
  /// `action(1)` once a shown interstitial has ended; `action(0)` at once when none can show.
  void ShowInterAdsWithChecking(std::function<void(int)> action);

  void LoadBanner();
  void LoadBannerCollapsible(bool showAfterLoadSuccess);
  void LoadBannerNormal();
  void ShowBannerCollapsible();
  void ShowBannerNormal();
  /// Hides `b`, or the collapsible banner when `b` is null.
  void HideBannerCollapsible(const std::shared_ptr<sdk::BannerView>& b);
  void HideBannerNormal();
  void HideAllBanner();
  void HideAndDestroyBannerCollapse();
  /// Hides both views without touching the flags (the mediation banner takes the place).
  void OnlyHideDisplayOfBannerForShowBannerMax();
  bool IsBannerVisible() const { return isBannerCollapseShow || isBannerNormalShow; }
  void CheckBannerStateChanged();

  void SetAdsInterval();
  void RequestAndLoadInterstitialAd();
  void DestroyInterstitialAd();
  void PrintStatus(const std::string& message);

 private:
  wk::Routine WaitEndAdsInterval(float seconds);
  void Later(float seconds, std::function<void()> fn);
  void SetAppOpenAllowed();
};

/// The app-open ad: loaded at each ad network start-up and after every close or failure, shown
/// on an allowed return to the foreground. A plain object, made on first use of Instance.
class AppOpenAdManager {
 public:
  static AppOpenAdManager& Instance();
  /// A fresh manager (a new run; tests).
  static void Reset();

  std::shared_ptr<sdk::AppOpenAd> appOpenAd;
  bool isShowingAd = false;
  /// An interstitial was displayed, so the coming pause and resume are caused by it.
  bool pauseByShowingInter = false;
  static inline std::function<void()> actionFullAds;

  bool IsAdAvailable() const { return appOpenAd != nullptr; }
  void LoadAd();
  /// On the main loop: shows the held ad when app-open ads are allowed; `actionDone` runs once,
  /// when the ad has gone or at once.
  void ShowAdIfAvailable(std::function<void()> actionDone);

 private:
  std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

}  // namespace whiskers
