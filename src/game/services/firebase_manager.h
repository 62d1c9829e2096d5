// The start-up check of the analytics platform: asks about once a second whether the platform's
// dependencies are usable, at most `maxTime` times; once one check says so, uncaught exceptions
// become fatal crash reports and the remote configuration starts. Own single-instance rule.
// Free of SDL.
#pragma once
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"
#include "sdk/analytics_platform.h"

namespace whiskers {

class FirebaseManager : public wk::Component {
 public:
  static inline wk::Ref<FirebaseManager> instance;

  sdk::DependencyStatus dependencyStatus = sdk::DependencyStatus::UnavailableOther;
  /// Set in the scene; true once the platform is ready.
  bool isInitialized = false;
  /// Seconds of game time between two checks.
  float callRate = 1.0f;
  /// Checks allowed.
  float maxTime = 60.0f;
  /// Checks made so far.
  float time = 0;

  void Awake() override;
  void Start() override;
  wk::Routine CheckRoutine();
  void HandleResult(sdk::DependencyStatus status);

 private:
  bool remoteStarted_ = false;
};

/// Carries the attribution tracker's scene objects; no code reads them.
class AdjustPlatform : public wk::Component {
 public:
  static constexpr int ANDROID = 0;
  static constexpr int IOS = 1;
  std::vector<wk::Ref<wk::Node>> adjusts;
};

}  // namespace whiskers
