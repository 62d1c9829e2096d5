#include "game/services/analytics_manager.h"

#include <exception>

#include "game/services/service_instance.h"
#include "sdk/analytics_client.h"

namespace whiskers {

void AnalyticsManager::Awake() { ClaimInstance(instance, this); }

void AnalyticsManager::LogAdsEvent(const std::string& eventName, const std::string& placement,
                                   const std::string& error) {
  try {
    sdk::AnalyticsClient::LogEvent(eventName, {{"placement", placement}, {"error", error}});
  } catch (const std::exception&) {
  }
}

}  // namespace whiskers
