// Sells one energy for a rewarded ad; opened from the energy display's add button and from the
// home play button at 0 energy. What the ad grants is the action of whoever opened it.
#pragma once
#include <functional>

#include "engine/ui.h"
#include "game/screens/popup.h"

namespace wk {
class Button;
}

namespace whiskers {

class PopupAddEnergy : public Popup {
 public:
  wk::Button* btnWatchAds = nullptr;  ///< "PopupAddEnergy/btnWatchAds"
  wk::Button* btnClose = nullptr;     ///< "PopupAddEnergy/btnClose"
  /// Runs when the popup has hidden after the ad (may be empty).
  std::function<void()> OnWatchAdsComplete;

  /// Makes the popup under `canvas`, hidden.
  static PopupAddEnergy* Create(wk::Node* canvas);

  /// Buttons bound while shown.
  void OnEnable() override;
  void OnDisable() override;

  /// Hide; the stored action does not run.
  void OnClickClose();
  /// Gated: rewarded ad; its callback logs "Show Reward Ads", hides, then runs the action.
  void OnClickWatchAds();

 private:
  void Bind(bool bind);
  wk::ButtonListeners listeners_;
  bool built_ = false;
};

}  // namespace whiskers
