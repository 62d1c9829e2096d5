// Consent gathering: asks the consent library for the player's status, shows its form when one is
// required, and starts both ad SDKs only when the library says ads may be requested. Runs once,
// when the component starts. A form that fails to load starts the gathering over, at most five
// times with a growing wait, then gives up. Free of SDL.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/routine.h"
#include "engine/singleton.h"
#include "sdk/consent.h"
#include "sdk/sdk_event.h"

namespace whiskers {

class AdmobPrivacy : public wk::Singleton<AdmobPrivacy> {
 public:
  /// Set in the scene: hashed ids of test devices; non-empty gathers as if in the European
  /// Economic Area.
  std::vector<std::string> listId;
  /// For listeners wired in the scene; nothing raises it.
  sdk::SdkEvent<bool> EventConsentGathered;
  /// Starts over after a form error at most this often.
  static constexpr int kMaxFormRetries = 5;

  void Start() override;
  wk::Routine StartFlow();
  /// Requests a consent status update (also used to start over after a form error).
  void ShowForm();
  void OnConsentInfoUpdated(std::optional<sdk::FormError> consentError);
  /// Starts both ad SDKs when ads may be requested.
  void InitializeAdsWhenReady();
  void ApplyTest() {}

  int formRetries() const { return formRetries_; }

 private:
  wk::Routine RetryAfter(float seconds);
  int formRetries_ = 0;
};

}  // namespace whiskers
