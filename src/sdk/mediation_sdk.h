// The ad mediation SDK as the game sees it: interstitial, rewarded video, banner and medium
// rectangle units addressed by unit id, each with its notifications. A phone build binds the
// real SDK behind this interface; the desktop runs SimulatedMediationSdk, which loads on the
// simulator's clock, shows full-screen ads on the test-ad overlay and banners in the bottom strip,
// and raises every notification on the main loop. Must not depend on the game.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/math.h"
#include "sdk/sdk_event.h"

namespace whiskers::sdk {

/// What the SDK reports about a loaded or shown ad.
struct MediationAdInfo {
  std::string adUnitIdentifier;
  std::string adFormat;  ///< "INTER", "REWARDED", "BANNER", "MREC"
  std::string networkName;
  std::string networkPlacement;
  std::string placement;
  double revenue = 0;  ///< USD of this impression (revenue notifications), else 0
};

struct MediationErrorInfo {
  int code = 0;
  std::string message;
};

struct MediationReward {
  std::string label = "coins";
  int amount = 1;
};

enum class MediationPosition { BottomCenter, TopCenter };

/// The notifications of one full-screen format.
struct MediationFullScreenEvents {
  SdkEvent<std::string, MediationAdInfo> OnAdLoadedEvent;
  SdkEvent<std::string, MediationErrorInfo> OnAdLoadFailedEvent;
  SdkEvent<std::string, MediationAdInfo> OnAdDisplayedEvent;
  SdkEvent<std::string, MediationErrorInfo, MediationAdInfo> OnAdDisplayFailedEvent;
  SdkEvent<std::string, MediationAdInfo> OnAdClickedEvent;
  SdkEvent<std::string, MediationAdInfo> OnAdHiddenEvent;
  SdkEvent<std::string, MediationAdInfo> OnAdRevenuePaidEvent;
};

/// The notifications of a view (banner or medium rectangle).
struct MediationViewEvents {
  SdkEvent<std::string, MediationAdInfo> OnAdLoadedEvent;
  SdkEvent<std::string, MediationErrorInfo> OnAdLoadFailedEvent;
  SdkEvent<std::string, MediationAdInfo> OnAdClickedEvent;
  SdkEvent<std::string, MediationAdInfo> OnAdRevenuePaidEvent;
  SdkEvent<std::string, MediationAdInfo> OnAdExpandedEvent;
  SdkEvent<std::string, MediationAdInfo> OnAdCollapsedEvent;
};

class MediationSdk {
 public:
  virtual ~MediationSdk() = default;

  // --- set-up ---
  virtual void SetSdkKey(const std::string& key) = 0;
  /// Starts initialising; OnSdkInitializedEvent follows.
  virtual void InitializeSdk() = 0;
  virtual bool IsInitialized() const = 0;
  virtual void ShowMediationDebugger() = 0;
  SdkEvent<> OnSdkInitializedEvent;

  // --- interstitial ---
  virtual void LoadInterstitial(const std::string& adUnitId) = 0;
  virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
  /// May throw (a broken binding); the caller guards.
  virtual void ShowInterstitial(const std::string& adUnitId, const std::string& placement = "") = 0;
  MediationFullScreenEvents Interstitial;

  // --- rewarded ---
  virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
  virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
  virtual void ShowRewardedAd(const std::string& adUnitId, const std::string& placement = "") = 0;
  MediationFullScreenEvents Rewarded;
  SdkEvent<std::string, MediationReward, MediationAdInfo> OnRewardedAdReceivedRewardEvent;

  // --- banner (loads by itself once created; hidden until shown) ---
  virtual void CreateBanner(const std::string& adUnitId, MediationPosition position) = 0;
  virtual void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                       const std::string& value) = 0;
  virtual void SetBannerBackgroundColor(const std::string& adUnitId, wk::Color color) = 0;
  /// Width in screen pixels.
  virtual void SetBannerWidth(const std::string& adUnitId, float width) = 0;
  virtual void ShowBanner(const std::string& adUnitId) = 0;
  virtual void HideBanner(const std::string& adUnitId) = 0;
  virtual void DestroyBanner(const std::string& adUnitId) = 0;
  MediationViewEvents Banner;

  // --- medium rectangle ---
  virtual void CreateMRec(const std::string& adUnitId, MediationPosition position) = 0;
  virtual void LoadMRec(const std::string& adUnitId) = 0;
  virtual void ShowMRec(const std::string& adUnitId) = 0;
  virtual void HideMRec(const std::string& adUnitId) = 0;
  MediationViewEvents MRec;
};

/// The binding in use: the simulated SDK unless one was installed.
MediationSdk& Mediation();
/// Installs a binding (nullptr: a fresh simulated SDK, as at start; tests).
void SetMediation(std::unique_ptr<MediationSdk> sdk);

}  // namespace whiskers::sdk
