/*
 * Builds and drives an on/off switch that shows one stored setting and flips it on a tap. Create
 * assembles the nodes while they are inactive; activating them lets Awake hook the click and
 * record the knob's off position, which OnEnable then needs to place the knob from the setting in
 * PreData. A click flips isOn, starts the knob and track tweens and stores the new value without
 * waiting for them. _canClick holds back further clicks until the track's colour tween completes.
 */
#include "game/screens/sound_button.h"

#include "engine/log.h"
#include "engine/paint.h"
#include "engine/ui_tween.h"
#include "game/progress/pre_data.h"
#include "game/screens/jelly_button.h"
#include "game/screens/sound_manager.h"

namespace whiskers {

namespace {

constexpr wk::Vec2 kTrackSize{176, 88};
constexpr float kKnob = 74;

struct SwitchArt {
  wk::TexturePtr track, knobOn, knobOff;
};

// Painted once: a white rounded track (tinted by the image colour) and two knobs, the "on" one
// with a small tick, the "off" one with a hollow dot, so the state reads without colour too.
const SwitchArt& Art() {
  static const SwitchArt art = [] {
    SwitchArt a;
    wk::Image32 track(static_cast<int>(kTrackSize.x), static_cast<int>(kTrackSize.y));
    // Inset by one pixel on each side; the radius 88 / 2 - 1 = 43 is half the remaining height of
    // 86, so the ends are full half circles.
    track.FillRoundRect(1, 1, kTrackSize.x - 2, kTrackSize.y - 2, kTrackSize.y / 2 - 1, wk::Color::White());
    a.track = track.ToTexture();

    const int k = static_cast<int>(kKnob) + 8;
    const wk::Vec2 c{k / 2.0f, k / 2.0f - 1};
    wk::Image32 base(k, k);
    base.FillCircle(c, kKnob / 2 - 2, wk::Color::RGB(0xFFFFFF));
    // The shadow goes on before the copies are taken, so both knobs have it and the tick and ring
    // add none of their own.
    base.AddShadow({0, 2}, 3, wk::Color(0, 0, 0, 0.3f));
    wk::Image32 on = base;
    on.StrokePolyline({{c.x - 13, c.y + 1}, {c.x - 4, c.y + 10}, {c.x + 14, c.y - 10}}, 7,
                      wk::Color::RGB(0x4CAF50));
    a.knobOn = on.ToTexture();
    wk::Image32 off = base;
    off.FillRing(c, 13, 5, wk::Color::RGB(0xA09890));
    a.knobOff = off.ToTexture();
    return a;
  }();
  return art;
}

}  // namespace

SoundButton* SoundButton::Create(wk::Node* parent, TypeButtonSound type, wk::Vec2 pos,
                                 const std::string& pathName) {
  const SwitchArt& art = Art();
  static const char* const names[] = {"SoundButtonMusic", "SoundButtonSound", "SoundButtonVibrate",
                                      "SwitchColourBlind"};
  // The enum value is the index, so the names must stay in the order of TypeButtonSound.
  wk::Node* n = wk::World::Get().CreateNode(names[static_cast<int>(type)], parent);
  // Built inactive so the fields are in place when the creation step runs.
  n->SetActive(false);
  n->localPosition = {pos.x, pos.y, 0};
  n->AddComponent<wk::UIRect>()->size = kTrackSize;
  auto* bg = n->AddComponent<wk::Image>();
  bg->sprite = art.track;
  auto* btn = n->AddComponent<wk::Button>();
  // Squashes and clicks like every other button of the game.
  n->AddComponent<JellyButton>();

  wk::Node* knobNode = n->CreateChild("handle");
  // Half the track less half the knob and a 7 unit margin: -(88 - 37 - 7) = -44, which puts the on
  // position at +44. Awake takes this as the off end, so it must be set before the node is
  // activated.
  const float offX = -(kTrackSize.x / 2 - kKnob / 2 - 7);
  knobNode->localPosition = {offX, 0, 0};
  knobNode->AddComponent<wk::UIRect>()->size = {kKnob + 8, kKnob + 8};
  auto* knob = knobNode->AddComponent<wk::Image>();
  knob->sprite = art.knobOff;
  knob->raycastTarget = false;

  auto* sb = n->AddComponent<SoundButton>();
  sb->typeSound = type;
  sb->btnHandle = btn;
  sb->handle = knob;
  sb->bgHandle = bg;
  sb->on = art.knobOn;
  sb->off = art.knobOff;
  if (!pathName.empty()) wk::UiPaths::Register(pathName, n);
  n->SetActive(true);
  return sb;
}

void SoundButton::Awake() {
  // bound_ keeps the click from being hooked twice, which would flip the switch back within one
  // tap.
  if (btnHandle && !bound_) {
    listenerId_ = btnHandle->onClick.AddListener([this] { OnClick(); });
    bound_ = true;
  }
  if (handle) {
    const wk::Vec3 p = handle->node()->localPosition;
    posStartHandle = {p.x, p.y};
  }
}

bool SoundButton::ReadSetting() const {
  switch (typeSound) {
    case TypeButtonSound::MUSIC: return PreData::Music();
    case TypeButtonSound::SOUND: return PreData::Sound();
    case TypeButtonSound::VIBRATE: return PreData::Vibrate();
    case TypeButtonSound::COLOURBLIND: return PreData::ColourBlind();
  }
  return true;
}

void SoundButton::OnEnable() {
  // OnDisable may have killed the tween that gives clicks back, so they are allowed again here.
  _canClick = true;
  isOn = ReadSetting();
  if (handle) {
    wk::DOKill(handle->node());
    const wk::Vec2 at = isOn ? OnPosition() : posStartHandle;
    handle->node()->localPosition = {at.x, at.y, handle->node()->localPosition.z};
    handle->sprite = isOn ? on : off;
  }
  if (bgHandle) {
    wk::DOKill(static_cast<const wk::Object*>(bgHandle.get()));
    bgHandle->color = isOn ? colorOn : colorOff;
  }
}

void SoundButton::OnDisable() {
  // A switch hidden mid-animation comes back showing its setting, not a half-way knob.
  if (handle) wk::DOKill(handle->node());
  if (bgHandle) wk::DOKill(static_cast<const wk::Object*>(bgHandle.get()));
}

void SoundButton::OnDestroy() {
  // The listener holds a bare this, so it must not outlive the component.
  if (bound_ && btnHandle) btnHandle->onClick.RemoveListener(listenerId_);
  bound_ = false;
}

void SoundButton::OnClick() {
  if (!_canClick) return;
  _canClick = false;
  isOn = !isOn;
  if (handle) wk::DOKill(handle->node());
  if (bgHandle) wk::DOKill(static_cast<const wk::Object*>(bgHandle.get()));

  // isOn is already the new state, so from is the end being left: switching on runs from x = -44
  // to 44.
  const wk::Vec2 from = isOn ? posStartHandle : OnPosition();
  const float toX = isOn ? -posStartHandle.x : posStartHandle.x;
  if (handle) {
    wk::Node* k = handle->node();
    k->localPosition = {from.x, from.y, k->localPosition.z};
    handle->sprite = isOn ? on : off;
    wk::DOLocalMoveX(k, toX, time)->SetEase(easyType)->SetUpdate(true);
  }
  if (bgHandle) {
    bgHandle->color = isOn ? colorOff : colorOn;
    // The callback checks this reference, as the switch may be gone when the tween ends.
    wk::Ref<SoundButton> self(this);
    wk::DOColor(bgHandle.get(), isOn ? colorOn : colorOff, time)
        ->SetEase(easyType)
        ->SetUpdate(true)
        ->OnComplete([self] {
          if (self) self->_canClick = true;
        });
  } else {
    // With no track there is no colour tween to wait for.
    _canClick = true;
  }
  StoreSetting();
}

void SoundButton::StoreSetting() {
  switch (typeSound) {
    case TypeButtonSound::MUSIC:
      wk::DeviceLog::Info(std::string("MUSIC ") + (isOn ? "True" : "False"));
      // Stored before the manager is called, so a check that reads the setting finds the new
      // value.
      PreData::Music(isOn);
      if (SoundManager::isInstanceAlive()) SoundManager::instance()->CheckMusic();
      break;
    case TypeButtonSound::SOUND:
      PreData::Sound(isOn);
      if (SoundManager::isInstanceAlive()) SoundManager::instance()->CheckSound();
      break;
    case TypeButtonSound::VIBRATE:
      PreData::Vibrate(isOn);
      break;
    case TypeButtonSound::COLOURBLIND:
      PreData::ColourBlind(isOn);
      break;
  }
}

}  // namespace whiskers
