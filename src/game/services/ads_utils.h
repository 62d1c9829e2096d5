// The small static facade over the ads that game code calls for banners and for full-screen
// requests with the ad network's backfill. Free of SDL.
#pragma once
#include <functional>

namespace whiskers::BaseService {

class AdsUtils {
 public:
  AdsUtils() = delete;

  /// AdsManager::ShowInterAds(action, "", false).
  static void ShowInterstitialAdsWithBackFill(std::function<void()> action);
  /// AdsManager::ShowRewardVideo(action, "").
  static void ShowRewardWithBackFill(std::function<void(int)> action);
  /// Loads the collapsible bottom banner; it is meant to be on screen at once when asked to.
  static void LoadAndShowBannerCollapsible(bool showAfterLoadSuccess);
  /// Hides the collapsible banner (it is kept, not destroyed).
  static void HideAndDestroyBannerCollapsible();
  static void HideAllBanner();
};

}  // namespace whiskers::BaseService
