/*
 * Assembles the services object and fills its components from config/services.json.
 * GenerateServices adds the components to an inactive node, copies the configured values over
 * their defaults, and only then makes the node persistent and activates it. A repeat call finds
 * the living AdsManager and returns the top of its tree instead. ResetRun clears static state that
 * would outlast the node.
 */
#include "game/services/bootstrap.h"

#include "engine/assets.h"
#include "engine/json_map.h"
#include "engine/log.h"
#include "engine/object.h"
#include "game/services/ads_keys_manager.h"
#include "game/services/admob_privacy.h"
#include "game/services/ads_manager.h"
#include "game/services/analytics_manager.h"
#include "game/services/firebase_manager.h"
#include "game/services/google_mobile_ads_manager.h"
#include "game/services/remote_config_control.h"
#include "sdk/ad_network_sdk.h"
#include "sdk/ad_overlay.h"
#include "sdk/ad_simulator.h"
#include "sdk/analytics_platform.h"
#include "sdk/attribution_tracker.h"
#include "sdk/consent.h"
#include "sdk/mediation_sdk.h"
#include "sdk/remote_config_client.h"

namespace whiskers {
namespace {

// Yields an object in every case, so callers can look up sections without checking. A missing file
// is silent; a file of another shape is logged.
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

// The result refers into `j` or to the static empty object, so `j` must outlive it. A missing or
// wrongly typed section reads as empty, which leaves the defaults in place.
const wk::Json& Section(const wk::Json& j, const char* name) {
  static const wk::Json empty = wk::Json::object();
  auto it = j.find(name);
  return it != j.end() && it->is_object() ? *it : empty;
}

}  // namespace

wk::Node* Bootstrap::GenerateServices() {
  // AdsManager stands for the whole set: if it lives and is not being destroyed, nothing new is
  // built. The climb to the root covers a services node that was placed under a parent.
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

  auto* remote = services->AddComponent<RemoteConfigControl>();
  (void)remote;
  const wk::Json& r = Section(values, "RemoteConfig");
  std::string address;
  double timeout = 5;
  wk::ReadField(r, "address", address);
  wk::ReadField(r, "timeoutSeconds", timeout);
  sdk::RemoteConfigClient& client = sdk::RemoteConfigClient::DefaultInstance();
  // An address set earlier wins over the configured one.
  if (client.address().empty()) client.SetAddress(address);
  // Accepts values above 0 up to and including 120; 0 or 300 is ignored and the client keeps the
  // timeout it had.
  if (timeout > 0 && timeout <= 120) client.SetTimeout(timeout);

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

  if (!AdmobPrivacy::isInstanceAlive()) {
    auto* privacy = services->AddComponent<AdmobPrivacy>();
    wk::ReadField(Section(values, "AdmobPrivacy"), "listId", privacy->listId);
  }

  auto* firebase = services->AddComponent<FirebaseManager>();
  const wk::Json& f = Section(values, "FirebaseManager");
  wk::ReadField(f, "callRate", firebase->callRate);
  wk::ReadField(f, "maxTime", firebase->maxTime);
  // Written as a negated test so that NaN, for which every comparison is false, is replaced too. A
  // rate of 0 or less would leave no pause between checks.
  if (!(firebase->callRate > 0)) firebase->callRate = 1;
  // Zero is accepted and means no checks at all; negative, NaN or above 100000 becomes 60.
  if (!(firebase->maxTime >= 0) || firebase->maxTime > 100000) firebase->maxTime = 60;

  services->AddComponent<AdjustPlatform>();
  auto* tracker = services->AddComponent<sdk::AttributionTrackerComponent>();
  const wk::Json& t = Section(values, "AttributionTracker");
  wk::ReadField(t, "appToken", tracker->appToken);
  wk::ReadField(t, "environment", tracker->environment);

  services->DontDestroyOnLoad();
  services->SetActive(true);
  return services;
}

// These values are static or belong to SDK singletons, so they survive the services node.
// Resetting the remote configuration client matters to GenerateServices, which sets the address
// only on a client without one.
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
  sdk::ConsentInformation::Reset();
  sdk::AnalyticsPlatform::Reset();
  sdk::RemoteConfigClient::ResetDefaultInstance();
}

}  // namespace whiskers
