// The small static facade over the ad network side that game code calls for banners and for
// the backfilled full-screen requests. On the desktop the banners are logged no-ops: there is
// no banner space to fill, but the requests show up in the device log and in bannerLog().
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace whiskers::BaseService {

class AdsUtils {
 public:
  AdsUtils() = delete;

  /// AdsManager::ShowInterAds(action, "", false).
  static void ShowInterstitialAdsWithBackFill(std::function<void()> action);
  /// AdsManager::ShowRewardVideo(action, "").
  static void ShowRewardWithBackFill(std::function<void(int)> action);
  /// Loads the collapsible bottom banner; shows it once loaded when asked to.
  static void LoadAndShowBannerCollapsible(bool showAfterLoadSuccess);
  /// Hides the collapsible banner (it is kept, not destroyed).
  static void HideAndDestroyBannerCollapsible();
  static void HideAllBanner();

  /// True while the collapsible banner is meant to be on screen (stand-in state).
  static bool isBannerCollapseShow();
  /// Banner requests in order, e.g. "LoadAndShowBannerCollapsible(True)"; for tests.
  static const std::vector<std::string>& bannerLog();
  static void ResetStandIn();
};

}  // namespace whiskers::BaseService
