// The level is lost: replay (out-of-energy popup when no energy is left) or home.
#pragma once
#include "game/screens/popup.h"

namespace wk {
class Button;
class Text;
}  // namespace wk

namespace whiskers {

class PopupLose : public Popup {
 public:
  wk::Button* _btnReplay = nullptr;  ///< "PopupLose/_btnReplay"
  wk::Button* _btnHome = nullptr;    ///< "PopupLose/_btnHome"
  /// Set by whoever opens the popup: the loss took a life (not free, not already at 0).
  bool lostEnergy = true;

  /// Makes the popup under `canvas`, hidden, its buttons bound.
  static PopupLose* Create(wk::Node* canvas);

  /// When shown: the "-1" by the broken heart only when the loss cost a life.
  void OnEnable() override;
  /// The back key leaves for home, as the home button does.
  bool OnBack() override;

  /// Gated: hide, "TRY AGAIN!!!"; at 0 energy the out-of-energy popup, else the level again.
  /// Spends nothing (the loss did).
  void OnClickReplay();
  /// Gated: interstitial, then the replay event, hide and the home screen.
  void OnClickHome();

 private:
  wk::Text* lostText_ = nullptr;
};

}  // namespace whiskers
