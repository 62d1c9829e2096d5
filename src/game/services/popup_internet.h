// The no-connection popup behind CheckInternet: an action waits here until the device reports a
// network connection.
//
// First, thin form: online, the action runs at once; offline, it is kept pending (the popup is
// marked shown and a device log line is written) and runs after a retry that finds a
// connection. The popup's panel, loading sign and timed retry come with the services.
#pragma once
#include <functional>

#include "engine/singleton.h"

namespace whiskers {

class PopupInternet : public wk::Singleton<PopupInternet> {
 public:
  /// The action to run once connected.
  std::function<void()> OnCompleteCheckInternetAction;

  void AssignAction(std::function<void()> retryAction);
  /// Online: hide, run the action (once). Offline: show and keep it.
  void CheckInternetConnection();
  /// What the platform reports (any reachability counts).
  static bool IsInternetConnected();
  /// The retry button: checks again.
  void OnClickRetry();

  bool isShown() const { return shown_; }
  bool hasPendingAction() const { return static_cast<bool>(OnCompleteCheckInternetAction); }

 private:
  bool shown_ = false;
};

}  // namespace whiskers
