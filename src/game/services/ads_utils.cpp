/*
 * Hands each request straight to a manager: the full-screen requests go through static AdsManager
 * functions, while the banner requests first look up a live instance and do nothing when there is
 * none.
 */
#include "game/services/ads_utils.h"

#include <utility>

#include "game/services/ads_manager.h"
#include "game/services/google_mobile_ads_manager.h"

namespace whiskers::BaseService {

void AdsUtils::ShowInterstitialAdsWithBackFill(std::function<void()> action) {
  // Moving passes on the callback with its captures instead of copying them.
  AdsManager::ShowInterAds(std::move(action), "", false);
}

void AdsUtils::ShowRewardWithBackFill(std::function<void(int)> action) {
  AdsManager::ShowRewardVideo(std::move(action), "");
}

void AdsUtils::LoadAndShowBannerCollapsible(bool showAfterLoadSuccess) {
  if (GoogleMobileAdsManager* net = GoogleMobileAdsManager::instance.get()) net->LoadBannerCollapsible(showAfterLoadSuccess);
}

void AdsUtils::HideAndDestroyBannerCollapsible() {
  if (GoogleMobileAdsManager* net = GoogleMobileAdsManager::instance.get()) net->HideBannerCollapsible(nullptr);
}

void AdsUtils::HideAllBanner() {
  if (AdsManager* ads = AdsManager::instance.get()) ads->HideAllBanner();
}

}  // namespace whiskers::BaseService
