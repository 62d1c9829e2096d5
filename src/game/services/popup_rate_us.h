// Asks for a star rating; four or five stars send the player to the store page. Nothing is
// remembered: every showing starts with no star lit.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/ui.h"
#include "game/screens/popup.h"

namespace wk {
class Button;
}

namespace whiskers {

class StarRate;

class PopupRateUs : public Popup {
 public:
  // --- scene (settings: assets/config/popups.json) ---
  std::string androidStoreURL;
  /// Not used by this build.
  std::string iosStoreURL;
  wk::Button* _btnClose = nullptr;  ///< "PopupRateUs/_btnClose"
  wk::Button* _btnRate = nullptr;   ///< "PopupRateUs/_btnRate"
  /// The stars in order ("PopupRateUs/_arrayStar/0" ...).
  std::vector<StarRate*> _arrayStar;
  int _numStarRated = 0;
  /// Runs after the popup is closed either way.
  std::function<void()> OnHidePopupComplete;

  PopupRateUs();

  /// Makes the popup under `canvas`, hidden, stars numbered.
  static PopupRateUs* Create(wk::Node* canvas);

  void AsignAction(std::function<void()> onCompleteHideAction);
  /// Each star's id is its index.
  void InitIndexStarRate();
  void ResetListStar();
  /// Stars 0..id lit and rated, the rest not.
  void UpdateRateStar(int id);
  /// Hide, then OnHidePopupComplete.
  void OnClickClose();
  /// Gated: more than 3 stars: hide and then the store; otherwise hide. OnHidePopupComplete
  /// runs right after the hide starts, either way.
  void OnClickRate();
  int CountStartRated() const;
  /// Hide, then `action` when hidden.
  void NavigateStore(std::function<void()> action);
  void RateGameOnStore();

  /// When shown: stars reset, buttons wired; when hidden: unwired.
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Bind(bool bind);
  wk::ButtonListeners listeners_;
  bool built_ = false;
};

}  // namespace whiskers
