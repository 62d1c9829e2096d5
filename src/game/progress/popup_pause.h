// The pause popup over a level: close (back to play; wins at once if the board is already
// empty), replay, or home (which costs one energy).
#pragma once
#include "game/screens/popup.h"

namespace wk {
class Button;
class Text;
}  // namespace wk

namespace whiskers {

class PopupPause : public Popup {
 public:
  wk::Button* _btnHome = nullptr;    ///< "PopupPause/_btnHome"
  wk::Button* _btnReplay = nullptr;  ///< "PopupPause/_btnReplay"
  wk::Button* _btnClose = nullptr;   ///< "PopupPause/_btnClose"

  /// Makes the popup under `canvas`, hidden, its buttons bound.
  static PopupPause* Create(wk::Node* canvas);

  /// When shown: tells whether leaving costs a life (not during a free period).
  void OnEnable() override;

  /// Not gated: hide, PLAYING, and GameWin when no cat is left.
  void OnClickClose();
  /// Gated: interstitial, level-end and replay events as lost, hide, one energy, home.
  void OnClickHome();
  /// Gated: hide, the level again. Energy is neither tested nor spent.
  void OnClickReplay();

 private:
  wk::Text* costText_ = nullptr;
};

}  // namespace whiskers
