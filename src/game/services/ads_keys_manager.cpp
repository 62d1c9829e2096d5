/*
 * Reads the ad ids and mode from the JSON config at construction, then answers which id applies in
 * the current mode. SetIdAdmob later replaces the ad network ids, while the mediation ids and the
 * mode stay as read. The getters look at the fields on each call, so a replaced id takes effect at
 * the next request, but a copy taken earlier does not change.
 */
#include "game/services/ads_keys_manager.h"

#include <array>
#include <string_view>

#include "engine/assets.h"
#include "engine/json_map.h"
#include "engine/log.h"
#include "game/services/remote_config_control.h"

namespace whiskers {
namespace {

// The position of a name is its AdsMode value: index 2 is TestMode. Reorder this together with the
// enum, or both parsing and printing will pick the wrong mode.
constexpr std::array<std::string_view, 3> kModeNames = {"Enable", "Disable", "TestMode"};

}  // namespace

const char* ToString(AdsMode mode) {
  const auto i = static_cast<size_t>(mode);
  // A value outside the table gives "?". Handing out data() as a C string works because these
  // views cover whole string literals, which end in a null character.
  return i < kModeNames.size() ? kModeNames[i].data() : "?";
}

bool ParseAdsMode(const std::string& name, AdsMode& out) {
  for (size_t i = 0; i < kModeNames.size(); ++i)
    if (kModeNames[i] == name) {
      out = static_cast<AdsMode>(i);
      return true;
    }
  // No match leaves out untouched, so the caller's earlier value survives. The comparison is
  // exact, including case.
  return false;
}

AdsKeysManager::AdsKeysManager() { ReadSettings(); }

void AdsKeysManager::ReadSettings() {
  auto text = wk::Assets::ReadText("config/ads_keys.json");
  // An absent file keeps the defaults without a log line; text that does not give an object is
  // reported below.
  if (!text) return;
  const wk::Json j = wk::ParseJson(*text);
  if (!j.is_object()) {
    wk::DeviceLog::Error("config/ads_keys.json is not a JSON object; ad ids and the SDK key stay empty");
    return;
  }
  wk::ReadField(j, "maxSdkKey", maxSdkKey);
  wk::ReadField(j, "interstitialMaxId", interstitialMaxId);
  wk::ReadField(j, "rewardedMaxId", rewardedMaxId);
  wk::ReadField(j, "bannerMaxId", bannerMaxId);
  wk::ReadField(j, "mrecMaxId", mrecMaxId);
  wk::ReadField(j, "BANNER_ID_ADMOB", BANNER_ID_ADMOB);
  wk::ReadField(j, "BANNER_ID_ADMOB_COLLAPSIBLE", BANNER_ID_ADMOB_COLLAPSIBLE);
  wk::ReadField(j, "INTER_ID_ADMOB", INTER_ID_ADMOB);
  wk::ReadField(j, "AOA_ID_ADMOB", AOA_ID_ADMOB);
  wk::ReadField(j, "NATIVE_ID_ADMOB", NATIVE_ID_ADMOB);
  wk::ReadField(j, "BANNER_ID_ADMOB_IOS", BANNER_ID_ADMOB_IOS);
  wk::ReadField(j, "BANNER_ID_ADMOB_COLLAPSIBLE_IOS", BANNER_ID_ADMOB_COLLAPSIBLE_IOS);
  wk::ReadField(j, "INTER_ID_ADMOB_IOS", INTER_ID_ADMOB_IOS);
  wk::ReadField(j, "AOA_ID_ADMOB_IOS", AOA_ID_ADMOB_IOS);
  wk::ReadField(j, "NATIVE_ID_ADMOB_IOS", NATIVE_ID_ADMOB_IOS);
  wk::ReadField(j, "interstitialMaxIdIOS", interstitialMaxIdIOS);
  wk::ReadField(j, "rewardedMaxIdIOS", rewardedMaxIdIOS);
  wk::ReadField(j, "bannerMaxIdIOS", bannerMaxIdIOS);
  wk::ReadField(j, "mrecMaxIdIOS", mrecMaxIdIOS);
  wk::ReadEnumField(j, "adsMode", adsMode, kModeNames);
}

bool AdsKeysManager::IsRewardMaxEnable() const {
  // An empty id ends the test before the remote value is read. A remote value other than 1 also
  // means off.
  return !rewardedMaxId.empty() && RemoteConfigControl::Read(&RemoteConfigControl::reward_enable).value == 1;
}

std::string AdsKeysManager::GetBannerAdMobId() const {
  // The mode is tested on each call, so a changed adsMode applies to the next id handed out.
  return IsTestMode() ? BANNER_ID_ADMOB_COLLAPSIBLE_TEST : BANNER_ID_ADMOB;
}
std::string AdsKeysManager::GetInterstitialAdMobId() const {
  return IsTestMode() ? INTER_ID_ADMOB_TEST : INTER_ID_ADMOB;
}
std::string AdsKeysManager::GetAOAAdMobId() const { return IsTestMode() ? AOA_ID_ADMOB_TEST : AOA_ID_ADMOB; }
std::string AdsKeysManager::GetNativeAdmobAdMobId() const {
  return IsTestMode() ? NATIVE_ID_ADMOB_TEST : NATIVE_ID_ADMOB;
}

void AdsKeysManager::SetIdAdmob(const AdmobId& id) {
  AOA_ID_ADMOB = id.aoa;
  INTER_ID_ADMOB = id.inter;
  BANNER_ID_ADMOB = id.banner;
  // The remote set has a single banner id, which serves both the plain and the collapsible banner.
  BANNER_ID_ADMOB_COLLAPSIBLE = id.banner;
  // An empty native id makes IsNativeEnable false, just as an empty aoa id does for IsAOAEnable.
  NATIVE_ID_ADMOB = id.native;
  AOA_ID_ADMOB_IOS = id.aoa;
  INTER_ID_ADMOB_IOS = id.inter;
  BANNER_ID_ADMOB_IOS = id.banner;
  BANNER_ID_ADMOB_COLLAPSIBLE_IOS = id.banner;
  NATIVE_ID_ADMOB_IOS = id.native;
}

}  // namespace whiskers
