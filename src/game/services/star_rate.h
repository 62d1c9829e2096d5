// One tappable star of the rating popup.
#pragma once
#include "engine/object.h"
#include "engine/tween.h"

namespace wk {
class Button;
}

namespace whiskers {

class PopupRateUs;

class StarRate : public wk::Component {
 public:
  // --- scene ---
  /// Shown when the star is lit.
  wk::Node* _active = nullptr;
  /// Read by nothing; kept as scene values.
  wk::Ease _easing = wk::Ease::OutBounce;
  float _timeTween = 0.3f;
  /// Rated (lit) by the last tap.
  bool isRated = false;

  /// Not rated, not lit.
  void Init();
  /// Stops the lit object's tweens; rated and lit exactly when isActive.
  void SetActiveStar(bool isActive);
  int GetID() const { return _id; }
  void SetID(int value) { _id = value; }

  /// The popup told about taps (UpdateRateStar with this star's id).
  PopupRateUs* popup = nullptr;
  /// Tap handler: lights this star and those before it.
  void OnClick();

 private:
  int _id = 0;
};

}  // namespace whiskers
