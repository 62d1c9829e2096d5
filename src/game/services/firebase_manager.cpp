/*
 * Polls the analytics platform until it reports its dependencies usable, then turns on fatal crash
 * reports and starts the remote configuration. Start runs CheckRoutine only on the claimed
 * instance; answers arrive in HandleResult, whose isInitialized flag ends the loop.
 */
#include "game/services/firebase_manager.h"

#include "engine/log.h"
#include "game/services/remote_config_control.h"
#include "game/services/service_instance.h"
#include "sdk/crash_reporter.h"

namespace whiskers {

void FirebaseManager::Awake() { ClaimInstance(instance, this); }

void FirebaseManager::Start() {
  if (instance.get() == this) wk::StartRoutine(this, CheckRoutine());
}

wk::Routine FirebaseManager::CheckRoutine() {
  // An answer may arrive after this component is destroyed; the Ref then tests false and the
  // answer is dropped.
  wk::Ref<FirebaseManager> self(this);
  // `time` counts checks, not seconds: the defaults allow 60 checks, one second apart.
  while (!isInitialized && time < maxTime) {
    time += 1;
    sdk::AnalyticsPlatform::CheckAndFixDependenciesAsync([self](sdk::DependencyStatus status) {
      if (self) self->HandleResult(status);
    });
    co_await wk::WaitSeconds{callRate};
  }
}

void FirebaseManager::HandleResult(sdk::DependencyStatus status) {
  dependencyStatus = status;
  if (status != sdk::DependencyStatus::Available) {
    wk::DeviceLog::Info(std::string("QorinFirebase Could not resolve all Firebase dependencies: ") +
                        sdk::ToString(status));
    return;
  }
  // Two checks in flight may both come back ready: the remote configuration starts once.
  if (remoteStarted_) return;
  remoteStarted_ = true;
  wk::DeviceLog::Info("QorinFirebase is ready!");
  isInitialized = true;
  sdk::AnalyticsPlatform::GetDefaultApp();
  sdk::CrashReporter::SetReportUncaughtExceptionsAsFatal(true);
  if (RemoteConfigControl* rc = RemoteConfigControl::I.get()) rc->InitializeFirebase();
}

}  // namespace whiskers
