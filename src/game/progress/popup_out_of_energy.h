// Opened by the lose popup's replay at 0 energy: one energy for a rewarded ad and the level
// again, or close and go home.
#pragma once
#include "engine/ui.h"
#include "game/screens/popup.h"

namespace wk {
class Button;
}

namespace whiskers {

class PopupOutOfEnergy : public Popup {
 public:
  wk::Button* btnWatchAds = nullptr;  ///< "PopupOutOfEnergy/btnWatchAds"
  wk::Button* btnClose = nullptr;     ///< "PopupOutOfEnergy/btnClose"

  /// Makes the popup under `canvas`, hidden.
  static PopupOutOfEnergy* Create(wk::Node* canvas);

  /// Buttons bound while shown.
  void OnEnable() override;
  void OnDisable() override;

  /// Not gated: hide, then the home screen behind the curtain.
  void OnClickClose();
  /// Gated: rewarded ad; its callback grants one energy, hides and starts the level again.
  void OnClickWatchAds();

 private:
  void Bind(bool bind);
  wk::ButtonListeners listeners_;
  bool built_ = false;
};

}  // namespace whiskers
