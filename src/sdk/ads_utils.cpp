/*
 * Forwards full-screen ad requests to AdsManager and turns banner requests into log entries plus
 * one flag saying whether the collapsible banner should be up. Each banner request is noted before
 * the flag is touched, so the log holds it even when the flag stays the same. Log and flag share
 * one state object, which ResetStandIn replaces as a whole.
 */
#include "sdk/ads_utils.h"

#include "engine/log.h"
#include "sdk/ads_manager.h"

namespace whiskers::BaseService {
namespace {

struct Banners {
  bool collapseShow = false;
  std::vector<std::string> log;
};

Banners& B() {
  static Banners b;
  return b;
}

void Note(const std::string& request) {
  B().log.push_back(request);
  wk::DeviceLog::Info("GoogleMobileAdsManager " + request + ": no banner on this device");
}

}  // namespace

void AdsUtils::ShowInterstitialAdsWithBackFill(std::function<void()> action) {
  AdsManager::ShowInterAds(std::move(action), "", false);
}

void AdsUtils::ShowRewardWithBackFill(std::function<void(int)> action) {
  AdsManager::ShowRewardVideo(std::move(action), "");
}

void AdsUtils::LoadAndShowBannerCollapsible(bool showAfterLoadSuccess) {
  Note(std::string("LoadAndShowBannerCollapsible(") + (showAfterLoadSuccess ? "True" : "False") + ")");
  // With ads switched off the request is logged but changes nothing; passing false does not lower
  // a flag already set.
  if (showAfterLoadSuccess && AdsManager::IsAdsEnable()) B().collapseShow = true;
}

void AdsUtils::HideAndDestroyBannerCollapsible() {
  Note("HideAndDestroyBannerCollapsible()");
  B().collapseShow = false;
}

void AdsUtils::HideAllBanner() {
  Note("HideAllBanner()");
  B().collapseShow = false;
}

bool AdsUtils::isBannerCollapseShow() { return B().collapseShow; }
const std::vector<std::string>& AdsUtils::bannerLog() { return B().log; }
void AdsUtils::ResetStandIn() { B() = Banners{}; }

}  // namespace whiskers::BaseService
