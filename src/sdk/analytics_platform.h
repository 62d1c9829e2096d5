// The analytics platform's start-up check as the game sees it: "check and fix dependencies", an
// asynchronous answer with a status, and the default app. The desktop stand-in answers after a
// short real-time delay, on the main loop, as assets/config/sdk_standins.json ("analytics") says:
// available at once, available from the N-th check on, or never. Must not depend on the game.
#pragma once
#include <functional>

namespace whiskers::sdk {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavilableMissing,  // the platform's own spelling
  UnavailablePermission,
  UnavailableUpdaterequired,
  UnavailableUpdating,
  UnavailableOther,
};
const char* ToString(DependencyStatus s);

struct AnalyticsPlatformSettings {
  /// The check that first answers Available (1 = the first); 0: never.
  int availableFromCheck = 1;
  /// Seconds of real time a check takes.
  float checkDelay = 0.1f;
};

class AnalyticsPlatform {
 public:
  AnalyticsPlatform() = delete;
  /// Starts a check; `done` runs on the main loop with its status.
  static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);
  /// The platform's default app (nothing to hold on the desktop).
  static void GetDefaultApp();
  static int checksStarted();
  static AnalyticsPlatformSettings& Settings();
  /// Back to the config file (and no checks counted): a new run; tests.
  static void Reset();
};

}  // namespace whiskers::sdk
