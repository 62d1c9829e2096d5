// The settings the game can change without a new release: ad switches, the spacing of full-screen
// ads, the ad network's unit ids and a whole level file. Each has a compiled default, is replaced
// by the value kept in the key-value store (the last successful fetch), then by the fetched one.
// Readers take the value current when they read it. After every fetch attempt the ad network ids
// go to AdsKeysManager and the ad network SDK starts again. Free of SDL.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/object.h"
#include "sdk/remote_config_client.h"

namespace whiskers {

class RemoteConfigControl : public wk::Component {
 public:
  struct PlatformRemoteConfigKey {
    std::string key;
    int value = 0;
    PlatformRemoteConfigKey(std::string k, int v) : key(std::move(k)), value(v) {}
    const std::string& GetKey() const { return key; }
    int GetValue() const { return value; }
    void SetValue(int v) { value = v; }
  };
  struct PlatformRemoteStringConfigKey {
    std::string key;
    std::string value;
    PlatformRemoteStringConfigKey(std::string k, std::string v) : key(std::move(k)), value(std::move(v)) {}
    const std::string& GetKey() const { return key; }
    const std::string& GetValue() const { return value; }
    void SetValue(std::string v) { value = std::move(v); }
  };

  /// The instance, set when the component is created (the last one created wins).
  static inline wk::Ref<RemoteConfigControl> I;
  /// The record `field` of the instance; the compiled default when there is none.
  template <class Rec>
  static const Rec& Read(Rec RemoteConfigControl::*field) {
    static const RemoteConfigControl defaults;
    const RemoteConfigControl* i = I.get();
    return i ? i->*field : defaults.*field;
  }

  std::function<void()> OnFetchDone;
  bool isDataFetched = false;
  PlatformRemoteConfigKey appOpenAds{"aoa_enable", 1};
  PlatformRemoteConfigKey showAOAWhenStart{"showAOAWhenStart", 1};
  /// Seconds of real time between full-screen ads, and the loop-ad countdown.
  PlatformRemoteConfigKey capping_ads{"capping_ads", 15};
  PlatformRemoteConfigKey inter_enable{"inter_enable", 1};
  PlatformRemoteConfigKey banner_enable{"banner_enable", 1};
  PlatformRemoteConfigKey reward_enable{"reward_enable", 1};
  PlatformRemoteConfigKey mrec_enable{"mrec_enable", 1};
  PlatformRemoteConfigKey native_enable{"native_enable", 1};
  PlatformRemoteConfigKey load_collap{"load_collap", 1};
  PlatformRemoteStringConfigKey id_banner{"id_banner", ""};
  PlatformRemoteStringConfigKey id_inter{"id_inter", ""};
  PlatformRemoteStringConfigKey id_aoa{"id_aoa", ""};
  PlatformRemoteStringConfigKey id_native{"id_native", ""};
  /// A whole level file; used instead of the shipped one when non-empty.
  PlatformRemoteStringConfigKey data_level{"data_level", ""};
  /// Cleared whenever an app-open ad is declined; read by nothing.
  bool isStart = true;
  bool isFirebaseInitialized = false;

  RemoteConfigControl() = default;
  void Awake() override { I = this; }

  /// The analytics platform is ready: stored values, defaults to the client, a fetch.
  void InitializeFirebase();
  void FetchDataAsync();
  void FetchComplete(sdk::TaskEnd fetchTask);
  /// The fetched values into the settings (a non-number for an int setting, or a level file over
  /// the cap, keeps the old value with a log line), then SaveData.
  void RefrectProperties();
  void SaveData();
  void LoadData();

 private:
  std::vector<PlatformRemoteConfigKey*> Ints();
  std::vector<PlatformRemoteStringConfigKey*> Strings();
};

}  // namespace whiskers
