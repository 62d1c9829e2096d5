// A lively button: it squashes while pressed and springs back on release, can pulse by itself
// to draw the eye, can have a light strip sweep across it, and clicks audibly. Put it on the
// node of a wk::Button. Every animation runs in real time, so it stays lively while the game
// clock is stopped.
#pragma once
#include "engine/math.h"
#include "engine/object.h"
#include "engine/tween.h"

namespace wk {
class Button;
}

namespace whiskers {

class JellyButton : public wk::Component {
 public:
  // --- scene ---
  /// Restore the starting scale whenever the button is shown.
  bool resetSizeOnEnable = true;
  /// Optional light strip that sweeps across the button (a child node).
  wk::Node* lightSweep = nullptr;
  /// Seconds of one sweep, and of the pause after it.
  float sweepDuration = 0.75f;
  float delayEachLoop = 2.5f;
  /// Pulse the button by itself: wait delayScale, grow to targetScale in scaleDuration, back to
  /// (1, 1) in scaleDuration, again and again.
  bool scaleFrequently = false;
  wk::Vec2 targetScale{1.2f, 1.2f};
  float delayScale = 2;
  float scaleDuration = 0.5f;
  /// Shrink while pressed: the starting scale plus `scales` on each axis, in durationScale.
  bool scaleOnClick = true;
  float scales = -0.1f;
  float durationScale = 0.2f;
  wk::Ease easeScaleClick = wk::Ease::InOutQuad;

  /// The starting scale remembered at creation.
  wk::Vec2 startScale() const { return startScale_; }

  /// Remembers the starting scale and the light strip's start position; hooks the button.
  void Awake() override;
  /// The sweep, the pulse, and the starting scale back.
  void OnEnable() override;
  /// Stops the sweep and every scale tween; the light strip goes back to its start position.
  void OnDisable() override;
  /// Follows the button's pressed state (press and release come from the pointer).
  void Update() override;

  /// For a button already live: takes the current scale as the starting scale and the light
  /// strip's position as its start, and restarts the sweep and pulse for the fields as they are.
  void Setup();

  void OnPress();
  void OnRelease();
  /// The click sound.
  void OnClick();

 private:
  void StartSweep();
  void StartPulse();
  void StopAll();
  wk::Button* button_ = nullptr;
  wk::Vec2 startScale_{1, 1};
  wk::Vec2 sweepStart_{0, 0};
  wk::TweenPtr sweep_, pulse_, press_;
  bool wasPressed_ = false;
  int clickId_ = 0;
};

}  // namespace whiskers
