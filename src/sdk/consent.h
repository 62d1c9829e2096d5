// The ad network's consent library as the game sees it: request parameters (with debug settings
// for test devices), a consent information update, the form shown when one is required, and
// whether ads may be requested. The desktop stand-in plays a device in a region set in
// assets/config/sdk_standins.json ("consent"); the player's answer is kept in the save folder
// (consent.json). When a form is required it is a privacy card on screen with "Consent"
// ("ConsentForm/btnConsent") and "Do not consent" ("ConsentForm/btnDoNotConsent"). A declined
// consent leaves ads not requestable. Every answer arrives on the main loop.
// Must not depend on the game.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace whiskers::sdk {

enum class DebugGeography { Disabled, EEA, NotEEA };

struct ConsentDebugSettings {
  DebugGeography debugGeography = DebugGeography::Disabled;
  std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
  std::optional<ConsentDebugSettings> debugSettings;
};

struct FormError {
  int errorCode = 0;
  std::string message;
};

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };

struct ConsentSettings {
  /// "EEA" (a form is required until answered) or anything else (no form).
  std::string region = "other";
  /// This device's hashed id, as a test-device list names it.
  std::string deviceHashedId = "WHISKERS-DESKTOP-TEST-DEVICE";
  /// The status update fails (no network to the consent service).
  bool updateFails = false;
  /// Loads of the form that fail before one works.
  int formErrors = 0;
  /// Seconds of real time the update takes.
  float updateDelay = 0.1f;
};

class ConsentInformation {
 public:
  ConsentInformation() = delete;
  /// Asks for the status; `done` runs on the main loop, with an error when the update failed.
  static void Update(const ConsentRequestParameters& params, std::function<void(std::optional<FormError>)> done);
  /// Ads may be requested: no form needed here, or the player consented.
  static bool CanRequestAds();
  static ConsentStatus status();
  static ConsentSettings& Settings();
  /// Back to the config file, the status kept in the save folder and no form up (a new run).
  static void Reset();
};

class ConsentForm {
 public:
  ConsentForm() = delete;
  /// Shows the form when the last update said one is required; `dismissed` runs on the main loop
  /// once it was answered (or at once when none is needed), with an error when it could not load.
  static void LoadAndShowConsentFormIfRequired(std::function<void(std::optional<FormError>)> dismissed);
  static bool IsShowing();
};

}  // namespace whiskers::sdk
