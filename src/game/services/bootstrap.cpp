#include "game/services/bootstrap.h"

#include "engine/assets.h"
#include "engine/json_map.h"
#include "engine/log.h"
#include "engine/object.h"
#include "game/services/ads_keys_manager.h"
#include "game/services/ads_manager.h"
#include "game/services/analytics_manager.h"
#include "game/services/google_mobile_ads_manager.h"
#include "game/services/remote_config_control.h"
#include "sdk/ad_network_sdk.h"
#include "sdk/ad_overlay.h"
#include "sdk/ad_simulator.h"
#include "sdk/mediation_sdk.h"

namespace whiskers {
namespace {

wk::Json SceneValues() {
  auto text = wk::Assets::ReadText("config/services.json");
  if (!text) return wk::Json::object();
  wk::Json j = wk::ParseJson(*text);
  if (!j.is_object()) {
    wk::DeviceLog::Error("config/services.json is not a JSON object; the services use their defaults");
    return wk::Json::object();
  }
  return j;
}

const wk::Json& Section(const wk::Json& j, const char* name) {
  static const wk::Json empty = wk::Json::object();
  auto it = j.find(name);
  return it != j.end() && it->is_object() ? *it : empty;
}

}  // namespace

wk::Node* Bootstrap::GenerateServices() {
  if (AdsManager* ads = AdsManager::instance.get(); ads && !ads->IsDestroying()) {
    wk::Node* root = ads->node();
    while (root->parent()) root = root->parent();
    return root;
  }
  const wk::Json values = SceneValues();
  wk::Node* services = wk::World::Get().CreateNode("Services");
  // Built inactive, so every component has its scene values before its creation step runs.
  services->SetActive(false);
  // A late duplicate of a single-instance component destroys its whole object: the services
  // object must not carry one whose instance already lives elsewhere.
  if (!AdsKeysManager::isInstanceAlive()) services->AddComponent<AdsKeysManager>();
  services->AddComponent<RemoteConfigControl>();
  services->AddComponent<AnalyticsManager>();

  auto* ads = services->AddComponent<AdsManager>();
  const wk::Json& a = Section(values, "AdsManager");
  wk::ReadField(a, "canShowAppOpenAds", ads->canShowAppOpenAds);
  wk::ReadField(a, "OpenNativeAds", ads->OpenNativeAds);
  wk::ReadField(a, "NativeAdsEnable", ads->NativeAdsEnable);
  wk::ReadField(a, "bannerMaxEnable", ads->bannerMaxEnable);
  wk::ReadField(a, "isDebugAds", ads->isDebugAds);

  auto* net = services->AddComponent<GoogleMobileAdsManager>();
  const wk::Json& g = Section(values, "GoogleMobileAdsManager");
  wk::ReadField(g, "enableAdmobBanner", net->enableAdmobBanner);
  wk::ReadField(g, "loadBannerWhenStart", net->loadBannerWhenStart);
  wk::ReadField(g, "AutoInitializeWhenStart", net->AutoInitializeWhenStart);
  wk::ReadField(g, "affectedToAOA", net->affectedToAOA);

  services->DontDestroyOnLoad();
  services->SetActive(true);

  // Consent gathering is what starts both ad SDKs; until it exists, the start-up does.
  net->InitializeEngineAds();
  ads->InitializeEngineAds();
  return services;
}

void Bootstrap::ResetRun() {
  sdk::AdOverlay::Dismiss();
  sdk::AdBannerViews::Reset();
  sdk::SetMediation(nullptr);
  sdk::SetAdNetwork(nullptr);
  sdk::AdSimulator::ReloadSettings();
  AdsManager::countAdsInter = 0;
  AdsManager::interRequests_ = 0;
  AdsManager::rewardRequests_ = 0;
  AdsManager::actionRewarded = nullptr;
  AdsManager::actionFullAds = nullptr;
  AdsManager::actionIngameAnoyingAds = nullptr;
  AdsManager::forceAdsPosition.clear();
  AdsManager::rewardAdsPosition.clear();
  GoogleMobileAdsManager::actionFullAds = nullptr;
  AppOpenAdManager::Reset();
}

}  // namespace whiskers
