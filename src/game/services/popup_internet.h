// The no-connection popup behind CheckInternet: an action waits here until the device reports a
// network connection. Online, the action runs at once and the popup never shows; offline, the
// popup offers only a retry, which checks three times half a second apart.
#pragma once
#include <functional>

#include "engine/routine.h"
#include "engine/ui.h"
#include "game/screens/popup.h"

namespace wk {
class Button;
}

namespace whiskers {

class PopupInternet : public Popup {
 public:
  // --- scene ---
  wk::Button* _btnRetry = nullptr;  ///< "PopupInternet/_btnRetry"
  /// Shown while a check runs.
  wk::Node* _loadingInternet = nullptr;
  /// The action to run once connected.
  std::function<void()> OnCompleteCheckInternetAction;

  /// Slides in from below and leaves upwards, like every popup, with out-back easing.
  PopupInternet();

  /// Makes the popup under `canvas`, hidden. With no canvas it makes its own overlay canvas.
  static PopupInternet* Create(wk::Node* canvas);
  /// The popup the game uses: the last one made, or a new one on its own canvas. Never null.
  static PopupInternet* instance();
  static bool isInstanceAlive();

  void AssignAction(std::function<void()> retryAction);
  /// Online: hide, hide the loading sign, run the action (once). Offline: hide the loading sign
  /// and show the popup (again, if already shown), keeping the action.
  void CheckInternetConnection();
  /// What the platform reports (any reachability counts; no request is made).
  static bool IsInternetConnected();
  void ShowLoadingInternet(bool isShow);
  /// The retry button: the panel leaves, then three checks of 0.5 s, then CheckInternetConnection.
  void OnClickRetry();
  wk::Routine CheckInternetCoroutine();

  /// Also brings back the popup it opened over (see `behind`).
  void Hide(std::function<void()> action = {}) override;

  /// When shown the retry button is wired; when hidden, unwired.
  void OnEnable() override;
  void OnDisable() override;
  /// The back key closes the popup; the action keeps waiting for a later successful check.
  bool OnBack() override;

  bool hasPendingAction() const { return static_cast<bool>(OnCompleteCheckInternetAction); }
  /// The popup this one opened over: its panel steps back (fades out) while this one is up, so
  /// the two panels and their title ribbons never stack; it comes back when this one hides.
  Popup* behind() const { return behind_.get(); }
  /// A retry's checks are running.
  bool isChecking() const { return checking_.IsRunning(); }

 private:
  void Bind(bool bind);
  void StepBehindBack();
  void BringBehindBack();
  wk::Ref<Popup> behind_;
  wk::RoutineHandle checking_;
  wk::RoutineHandle spin_;
  wk::ButtonListeners listeners_;
  bool built_ = false;
};

}  // namespace whiskers
