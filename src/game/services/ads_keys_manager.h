// The one place that knows the mediation SDK key, every ad unit id of both ad SDKs and the ads
// mode. The key and the production ids are settings (assets/config/ads_keys.json), never compiled
// in; the ad network's published sample units are constants. The ad network ids are replaced at
// run time by the remote configuration (SetIdAdmob). Free of SDL.
#pragma once
#include <string>

#include "engine/singleton.h"

namespace whiskers {

enum class AdsMode { Enable = 0, Disable = 1, TestMode = 2 };

/// The ad network ids handed over by the remote configuration.
struct AdmobId {
  std::string inter;
  std::string banner;
  std::string aoa;
  std::string native;
};

class AdsKeysManager : public wk::Singleton<AdsKeysManager> {
 public:
  // The ad network's published sample units, used in TestMode.
  static constexpr const char* BANNER_ID_ADMOB_COLLAPSIBLE_TEST = "ca-app-pub-3940256099942544/2435281174";
  static constexpr const char* INTER_ID_ADMOB_TEST = "/6499/example/interstitial";
  static constexpr const char* AOA_ID_ADMOB_TEST = "/6499/example/app-open";
  static constexpr const char* NATIVE_ID_ADMOB_TEST = "ca-app-pub-3940256099942544/2247696110";

  // --- scene (assets/config/ads_keys.json) ---
  std::string maxSdkKey;
  std::string interstitialMaxId, rewardedMaxId, bannerMaxId, mrecMaxId;
  std::string BANNER_ID_ADMOB, BANNER_ID_ADMOB_COLLAPSIBLE, INTER_ID_ADMOB, AOA_ID_ADMOB, NATIVE_ID_ADMOB;
  std::string BANNER_ID_ADMOB_IOS, BANNER_ID_ADMOB_COLLAPSIBLE_IOS, INTER_ID_ADMOB_IOS, AOA_ID_ADMOB_IOS,
      NATIVE_ID_ADMOB_IOS;
  std::string interstitialMaxIdIOS, rewardedMaxIdIOS, bannerMaxIdIOS, mrecMaxIdIOS;
  AdsMode adsMode = AdsMode::Enable;

  /// Every field from the config file (fields it does not name keep their compiled defaults).
  AdsKeysManager();
  /// The values of assets/config/ads_keys.json over the compiled defaults.
  void ReadSettings();

  const std::string& MaxSdkKey() const { return maxSdkKey; }
  const std::string& GetMaxInterId() const { return interstitialMaxId; }
  const std::string& GetMaxRewardId() const { return rewardedMaxId; }
  const std::string& GetMaxBannerId() const { return bannerMaxId; }
  const std::string& GetMaxMrecId() const { return mrecMaxId; }
  bool IsMrecMaxEnable() const { return !mrecMaxId.empty(); }
  bool IsBannerMaxEnable() const { return !bannerMaxId.empty(); }
  /// A rewarded id, and the remote "reward_enable" equal to 1.
  bool IsRewardMaxEnable() const;
  bool IsAOAEnable() const { return !AOA_ID_ADMOB.empty(); }
  bool IsNativeEnable() const { return !NATIVE_ID_ADMOB.empty(); }
  AdsMode GetMode() const { return adsMode; }
  bool IsTestMode() const { return adsMode == AdsMode::TestMode; }
  bool IsNoAds() const { return adsMode == AdsMode::Disable; }
  std::string GetBannerAdMobId() const;
  std::string GetBannerCollapsibleAdMobId() const { return GetBannerAdMobId(); }
  std::string GetInterstitialAdMobId() const;
  std::string GetAOAAdMobId() const;
  std::string GetNativeAdmobAdMobId() const;
  /// Overwrites the ad network ids (both platforms) with the remote ones, empty ones included.
  void SetIdAdmob(const AdmobId& platformId);
};

/// "Enable", "Disable", "TestMode".
const char* ToString(AdsMode mode);
/// The mode named `name` (as ToString writes it); false when there is none.
bool ParseAdsMode(const std::string& name, AdsMode& out);

}  // namespace whiskers
