// The production native ad unit id of the ad network (a setting in assets/config/ads_keys.json:
// the publisher id, "/" and a 10-digit unit number). No code reads it: this game shows no native
// ads. Free of SDL.
#pragma once
#include <string>

namespace whiskers {

class NativeAdsID {
 public:
  NativeAdsID() = delete;
  static const std::string& NATIVE_ID();
};

}  // namespace whiskers
