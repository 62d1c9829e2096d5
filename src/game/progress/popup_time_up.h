// The revive offer when the play clock runs out: a short countdown ring; revive (rewarded ad)
// gives 30 s more, no thanks or the ring running out costs one energy and opens the lose popup.
#pragma once
#include "engine/ui.h"
#include "game/screens/popup.h"

namespace wk {
class Button;
class Image;
class Text;
}  // namespace wk

namespace whiskers {

class PopupTimeUp : public Popup {
 public:
  /// Seconds the revive adds to the play clock.
  static constexpr float kReviveSeconds = 30;

  // --- scene ---
  wk::Button* btnNoThanks = nullptr;  ///< "PopupTimeUp/btnNoThanks"
  wk::Button* btnRevive = nullptr;    ///< "PopupTimeUp/btnRevive"
  /// Time left, fill 1 to 0.
  wk::Image* fill = nullptr;
  /// Seconds the offer stays.
  float timeCountDown = 5;

  // --- state ---
  float _curTime = 0;
  /// The countdown runs.
  bool isTrue = false;

  /// Makes the popup under `canvas`, hidden.
  static PopupTimeUp* Create(wk::Node* canvas);

  /// When shown: binds the buttons and starts the countdown at full.
  void OnEnable() override;
  /// When hidden: unbinds the buttons.
  void OnDisable() override;
  void Update() override;

  /// Gated: "End Fail", level-end event as lost, one energy, the lose popup.
  void OnClickNoThanks();
  /// Gated: stops the countdown and asks for a rewarded ad; its callback revives.
  void OnClickRevive();

 private:
  void Bind(bool bind);
  /// Hide, one energy, the lose popup.
  void GiveUp();
  wk::Text* timeLabel_ = nullptr;
  wk::ButtonListeners listeners_;
  bool built_ = false;
};

}  // namespace whiskers
