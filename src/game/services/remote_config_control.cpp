/*
 * Keeps the remotely changeable settings current by layering three sources: compiled defaults,
 * values from the device store, and fetched values. InitializeFirebase loads the store, registers
 * the result as the client's defaults and starts a fetch, which ends in FetchComplete. A
 * successful fetch goes through RefrectProperties, which checks the values, copies them into the
 * records and saves them for the next start. Whatever the outcome, FetchComplete then hands the ad
 * unit ids on and starts the ad network, so ads do not depend on the fetch succeeding.
 */
#include "game/services/remote_config_control.h"

#include <cmath>

#include "engine/log.h"
#include "engine/numbers.h"
#include "engine/store.h"
#include "game/board/board_controller.h"
#include "game/services/ads_keys_manager.h"
#include "game/services/analytics_manager.h"
#include "game/services/google_mobile_ads_manager.h"

namespace whiskers {
namespace {

sdk::RemoteConfigClient& Client() { return sdk::RemoteConfigClient::DefaultInstance(); }

}  // namespace

// The order the store is read and written in.
std::vector<RemoteConfigControl::PlatformRemoteConfigKey*> RemoteConfigControl::Ints() {
  // SaveData and LoadData both walk this list, so a setting left out of it would lose its fetched
  // value at the next start.
  return {&appOpenAds,    &showAOAWhenStart, &capping_ads,   &inter_enable, &banner_enable,
          &reward_enable, &native_enable,    &mrec_enable,   &load_collap};
}

std::vector<RemoteConfigControl::PlatformRemoteStringConfigKey*> RemoteConfigControl::Strings() {
  return {&id_inter, &id_banner, &id_aoa, &id_native, &data_level};
}

void RemoteConfigControl::InitializeFirebase() {
  wk::DeviceLog::Info("QorinRemoteCF RemoteConfig Initializing!");
  // Has to come before the defaults are built: they are read from the records, which then hold the
  // stored value or, where nothing is stored, the compiled one.
  LoadData();
  wk::DeviceLog::Info("QorinRemoteCF RemoteConfig values taken from the device store");
  std::map<std::string, nlohmann::json> defaults;
  for (PlatformRemoteConfigKey* k : {&appOpenAds, &showAOAWhenStart, &capping_ads, &inter_enable, &banner_enable,
                                     &reward_enable, &mrec_enable, &native_enable})
    defaults[k->key] = k->value;
  for (PlatformRemoteStringConfigKey* k : {&id_banner, &id_inter, &id_aoa, &id_native, &data_level})
    defaults[k->key] = k->value;
  defaults[load_collap.key] = load_collap.value;
  wk::DeviceLog::Info("QorinRemoteCF RemoteConfig Doing Set Default To Server!");
  Client().SetDefaultsAsync(defaults);
  wk::DeviceLog::Info("QorinRemoteCF RemoteConfig Done Set Default To Server!");
  wk::DeviceLog::Info("QorinRemoteCF RemoteConfig configured and ready!");
  // Means that the client is set up, not that values have arrived; isDataFetched tells that.
  isFirebaseInitialized = true;
  FetchDataAsync();
}

void RemoteConfigControl::FetchDataAsync() {
  wk::DeviceLog::Info("QorinRemoteCF Fetching data...");
  // The fetch may end after this component is gone; the Ref lets the callback notice that and do
  // nothing.
  wk::Ref<RemoteConfigControl> self(this);
  Client().FetchAsync(0, [self](sdk::TaskEnd end) {
    if (self) self->FetchComplete(end);
  });
}

// The task's end is only logged. What happens to the settings depends on the client's last fetch
// status, and only Success changes them.
void RemoteConfigControl::FetchComplete(sdk::TaskEnd fetchTask) {
  switch (fetchTask) {
    case sdk::TaskEnd::Cancelled: wk::DeviceLog::Info("QorinRemoteCF Fetch canceled."); break;
    case sdk::TaskEnd::Faulted: wk::DeviceLog::Info("QorinRemoteCF Fetch encountered an error."); break;
    case sdk::TaskEnd::Completed: wk::DeviceLog::Info("QorinRemoteCF Fetch completed successfully!"); break;
  }
  switch (Client().lastFetchStatus()) {
    case sdk::LastFetchStatus::Pending: wk::DeviceLog::Info("QorinRemoteCF Latest Fetch call still pending."); break;
    case sdk::LastFetchStatus::Failure:
      switch (Client().lastFetchFailureReason()) {
        case sdk::FetchFailureReason::Throttled:
          wk::DeviceLog::Info("QorinRemoteCF Fetch throttled until " +
                              AnalyticsManager::FormatTime(Client().throttledEndTime()));
          break;
        case sdk::FetchFailureReason::Error: wk::DeviceLog::Info("QorinRemoteCF Fetch failed for unknown reason"); break;
        default: break;
      }
      break;
    case sdk::LastFetchStatus::Success:
      Client().ActivateAsync();
      wk::DeviceLog::Info("QorinRemoteCF Remote data loaded and ready (last fetch time " +
                          AnalyticsManager::FormatTime(Client().lastFetchTime()) + ").");
      RefrectProperties();
      break;
  }
  // Reached after a failed or pending fetch too; the records then still hold the stored or
  // compiled ids, and those are sent.
  AdmobId ids;
  ids.aoa = id_aoa.value;
  ids.inter = id_inter.value;
  ids.banner = id_banner.value;
  ids.native = id_native.value;
  wk::DeviceLog::Info("Fetch Data Complete And SEt id Admob");
  // The ids are handed over before the ad network starts, so that it does not start with the
  // previous ones.
  AdsKeysManager::instance()->SetIdAdmob(ids);
  if (GoogleMobileAdsManager* net = GoogleMobileAdsManager::instance.get()) net->InitializeEngineAds();
  if (OnFetchDone) OnFetchDone();
}

// Each value is judged by itself: one that is missing or unusable leaves its own record as it was
// and does not stop the others.
void RemoteConfigControl::RefrectProperties() {
  auto readInt = [](PlatformRemoteConfigKey& k) {
    const sdk::ConfigValue v = Client().GetValue(k.key);
    if (!v.present) return;
    // Fractions are cut toward zero, so 15.9 becomes 15. Text, or a number too large for an int
    // such as 3000000000, gives no value and the old setting stays.
    const auto whole = v.isNumber ? wk::WholeNumberAs<int>(std::trunc(v.DoubleValue)) : std::nullopt;
    if (!whole) {
      wk::DeviceLog::Info("QorinRemoteCF " + k.key + " is not a number that fits (\"" + v.StringValue + "\"); keeps " +
                          std::to_string(k.value));
      return;
    }
    k.SetValue(*whole);
  };
  auto readString = [](PlatformRemoteStringConfigKey& k) {
    const sdk::ConfigValue v = Client().GetValue(k.key);
    // Any string that is present is taken, even an empty one; only data_level has a further check.
    if (v.present) k.SetValue(v.StringValue);
  };
  for (PlatformRemoteConfigKey* k : {&appOpenAds, &showAOAWhenStart, &capping_ads, &inter_enable, &banner_enable,
                                     &reward_enable, &mrec_enable, &native_enable})
    readInt(*k);
  for (PlatformRemoteStringConfigKey* k : {&id_inter, &id_banner, &id_aoa, &id_native}) readString(*k);
  // A level file over the cap would be refused by the board anyway; the last good one stays.
  const sdk::ConfigValue level = Client().GetValue(data_level.key);
  if (level.present) {
    const size_t cap = LevelFileCap();
    // A file of exactly the cap's size is still accepted; one byte more and the previous level
    // file is kept.
    if (level.StringValue.size() > cap)
      wk::DeviceLog::Info("QorinRemoteCF data_level is " + std::to_string(level.StringValue.size()) +
                          " bytes, over the cap of " + std::to_string(cap) + " bytes; keeps the level file it had");
    else
      data_level.SetValue(level.StringValue);
  }
  readInt(load_collap);
  wk::DeviceLog::Info("QorinRemoteCF AppOpenAds: " + std::to_string(appOpenAds.value));
  // Comes after every record is updated. Only a successful fetch gets here, so a failed one never
  // overwrites the store.
  SaveData();
  isDataFetched = true;
}

void RemoteConfigControl::SaveData() {
  wk::KeyValueStore& store = wk::KeyValueStore::Get();
  for (PlatformRemoteConfigKey* k : Ints()) store.SetInt(k->key, k->value);
  for (PlatformRemoteStringConfigKey* k : Strings()) store.SetString(k->key, k->value);
}

void RemoteConfigControl::LoadData() {
  wk::KeyValueStore& store = wk::KeyValueStore::Get();
  // The current value doubles as the fallback, so a key missing from the store keeps its compiled
  // default on the first run.
  for (PlatformRemoteConfigKey* k : Ints()) k->value = store.GetInt(k->key, k->value);
  for (PlatformRemoteStringConfigKey* k : Strings()) k->value = store.GetString(k->key, k->value);
}

}  // namespace whiskers
