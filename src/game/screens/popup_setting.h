// The settings popup: switches for music, sound effects and vibration, and a close button.
#pragma once
#include "game/screens/popup.h"

namespace wk {
class Button;
}

namespace whiskers {

class SoundButton;

class PopupSetting : public Popup {
 public:
  // --- scene ---
  wk::Button* btnClose = nullptr;  ///< "PopupSetting/btnClose"
  SoundButton* music = nullptr;    ///< "PopupSetting/music"
  SoundButton* sound = nullptr;    ///< "PopupSetting/sound"
  SoundButton* vibrate = nullptr;  ///< "PopupSetting/vibrate"
  SoundButton* colourBlind = nullptr;  ///< "PopupSetting/colourBlind": symbols on cats and fruit

  /// Makes the popup under `canvas`, hidden.
  static PopupSetting* Create(wk::Node* canvas);

  /// The close button works while the popup is shown.
  void OnEnable() override;
  void OnDisable() override;

  /// Hides the popup.
  void OnClickClose();

 private:
  int closeId_ = 0;
};

}  // namespace whiskers
