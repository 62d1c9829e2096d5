/*
 * Reads the native ad id from config/ads_keys.json on the first call and caches it, empty when the
 * file is absent.
 */
#include "game/services/native_ads_id.h"

#include "engine/assets.h"
#include "engine/json_map.h"

namespace whiskers {

const std::string& NativeAdsID::NATIVE_ID() {
  static const std::string id = [] {
    std::string v;
    if (auto text = wk::Assets::ReadText("config/ads_keys.json")) wk::ReadField(wk::ParseJson(*text), "NATIVE_ID", v);
    return v;
  }();
  return id;
}

}  // namespace whiskers
