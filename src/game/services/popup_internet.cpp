// Thin connectivity gate: online runs the action, offline keeps it for a retry.
#include "game/services/popup_internet.h"

#include "engine/log.h"
#include "engine/platform.h"

namespace whiskers {

void PopupInternet::AssignAction(std::function<void()> retryAction) {
  OnCompleteCheckInternetAction = std::move(retryAction);
}

bool PopupInternet::IsInternetConnected() { return wk::Platform::IsReachable(); }

void PopupInternet::CheckInternetConnection() {
  if (IsInternetConnected()) {
    shown_ = false;
    // Taken out first so an action that asks the gate again keeps its own new action.
    auto action = std::move(OnCompleteCheckInternetAction);
    OnCompleteCheckInternetAction = nullptr;
    if (action) action();
    return;
  }
  shown_ = true;
  wk::DeviceLog::Info("PopupInternet: no connection, waiting for a retry");
}

void PopupInternet::OnClickRetry() { CheckInternetConnection(); }

}  // namespace whiskers
