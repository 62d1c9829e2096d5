// The game's analytics component on the services object: ad lifecycle events for the ad
// orchestration. Own single-instance rule: the first instance is kept across scene changes, a
// later one destroys its object. Free of SDL.
#pragma once
#include <string>

#include "engine/object.h"

namespace whiskers {

class AnalyticsManager : public wk::Component {
 public:
  static inline wk::Ref<AnalyticsManager> instance;

  void Awake() override;

  /// `eventName` with "placement" and "error" (both text). Failures are dropped silently.
  void LogAdsEvent(const std::string& eventName, const std::string& placement, const std::string& error);
};

}  // namespace whiskers
