/*
 * Turns the state of a button into movement of its node's scale and of an optional light strip.
 * Awake records the resting values, OnEnable starts the looping sweep and pulse, and Update
 * watches for changes in the pressed state and calls OnPress or OnRelease. The pulse and the press
 * both drive the same scale, so a press kills the pulse and the end of the release starts it
 * again.
 */
#include "game/screens/jelly_button.h"

#include "engine/ui.h"
#include "game/screens/sound_manager.h"

namespace whiskers {

// The resting values are read here, before a tween of this class has moved anything.
void JellyButton::Awake() {
  startScale_ = node()->localScale;
  if (lightSweep) sweepStart_ = lightSweep->localPosition.xy();
  button_ = node()->GetComponent<wk::Button>();
  if (button_) {
    // Our own squash replaces the button's built-in press scale.
    if (scaleOnClick) button_->pressedScale = 1;
    clickId_ = button_->onClick.AddListener([this] { OnClick(); });
  }
}

void JellyButton::OnEnable() {
  if (lightSweep) StartSweep();
  if (scaleFrequently) StartPulse();
  if (resetSizeOnEnable) node()->localScale = startScale_;
  // A button hidden while held starts afresh, without a release left over from before.
  wasPressed_ = false;
}

void JellyButton::OnDisable() {
  StopAll();
  if (lightSweep) {
    // Back to its start before it is read again: a sweep cut short (or a hide while it rests at
    // the far side) would otherwise make the next sweeps start there and shrink or turn round.
    const float z = lightSweep->localPosition.z;
    lightSweep->localPosition = {sweepStart_.x, sweepStart_.y, z};
    sweepStart_ = lightSweep->localPosition.xy();
  }
}

// On a hidden button this only records the values; the next OnEnable starts the animations.
void JellyButton::Setup() {
  StopAll();
  startScale_ = node()->localScale;
  if (lightSweep) sweepStart_ = lightSweep->localPosition.xy();
  if (isActiveAndEnabled()) OnEnable();
}

void JellyButton::StopAll() {
  for (wk::TweenPtr* t : {&sweep_, &pulse_, &press_})
    if (*t) {
      (*t)->Kill();
      t->reset();
    }
  wk::DOKill(node());
}

// The strip crosses to the mirror image of its start: from x = -200 it runs to 200 in 0.75 s, then
// rests 2.5 s. A start at x = 0 would not move.
void JellyButton::StartSweep() {
  if (sweep_) sweep_->Kill();
  wk::Node* strip = lightSweep;
  const wk::Vec2 from = sweepStart_;
  strip->localPosition = {from.x, from.y, 0};
  auto seq = wk::CreateSequence();
  // Runs at the head of each loop to bring the strip back from the far side.
  seq->AppendCallback([strip, from] { strip->localPosition = {from.x, from.y, 0}; });
  seq->Append(wk::DOLocalMove(strip, wk::Vec3(-from.x, from.y, 0), sweepDuration)->SetEase(wk::Ease::Linear));
  seq->AppendInterval(delayEachLoop);
  seq->SetLoops(-1)->SetUpdate(true)->SetLink(this);
  sweep_ = seq;
}

void JellyButton::StartPulse() {
  if (pulse_) pulse_->Kill();
  auto seq = wk::CreateSequence();
  seq->AppendInterval(delayScale);
  seq->Append(wk::DOScale(node(), targetScale, scaleDuration));
  seq->Append(wk::DOScale(node(), wk::Vec2{1, 1}, scaleDuration));
  seq->SetLoops(-1)->SetUpdate(true)->SetLink(this);
  pulse_ = seq;
}

void JellyButton::Update() {
  const bool pressed = button_ && button_->pressed();
  // Acts on changes only, so a held button does not restart its squash each frame.
  if (pressed == wasPressed_) return;
  wasPressed_ = pressed;
  if (pressed) OnPress();
  else OnRelease();
}

void JellyButton::OnPress() {
  if (!scaleOnClick) return;
  // The pulse would fight the squash; it starts again after the release.
  if (pulse_) {
    pulse_->Kill();
    pulse_.reset();
  }
  if (press_) press_->Kill();
  wk::DOKill(node());
  // Measured from the starting scale, not the current one, so quick repeated presses do not add
  // up: 1 - 0.1 is 0.9 each time.
  press_ = wk::DOScale(node(), startScale_ + wk::Vec2{scales, scales}, durationScale)
               ->SetEase(easeScaleClick)
               ->SetUpdate(true);
}

void JellyButton::OnRelease() {
  if (!scaleOnClick) return;
  if (press_) press_->Kill();
  wk::DOKill(node());
  // A new press kills this tween before it completes, so the pulse does not come back under a held
  // button.
  press_ = wk::DOScale(node(), startScale_, durationScale)
               ->SetEase(easeScaleClick)
               ->SetUpdate(true)
               ->OnComplete([this] {
                 if (scaleFrequently && isActiveAndEnabled()) StartPulse();
               });
}

void JellyButton::OnClick() {
  if (!SoundManager::isInstanceAlive()) return;
  SoundManager* sm = SoundManager::instance();
  sm->PlaySound(sm->Click, 1);
}

}  // namespace whiskers
