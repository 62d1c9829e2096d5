// The on/off switch of the settings popup for music, sound effects or vibration: a knob that
// slides across a coloured track.
#pragma once
#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/tween.h"
#include "engine/ui.h"

namespace whiskers {

/// COLOURBLIND: the same switch for the colour symbols of the settings popup.
enum class TypeButtonSound { MUSIC = 0, SOUND = 1, VIBRATE = 2, COLOURBLIND = 3 };

class SoundButton : public wk::Component {
 public:
  // --- set by the scene (Create fills them) ---
  TypeButtonSound typeSound = TypeButtonSound::MUSIC;
  wk::Ref<wk::Button> btnHandle;
  /// The knob.
  wk::Ref<wk::Image> handle;
  /// The track behind the knob.
  wk::Ref<wk::Image> bgHandle;
  wk::TexturePtr on, off;
  wk::Color colorOn = wk::Color::RGB(0x5BC85B);
  wk::Color colorOff = wk::Color::RGB(0xB8B0A8);

  /// The knob's local position when the switch is made: the off position; on is (-x, -y).
  wk::Vec2 posStartHandle;
  wk::Ease easyType = wk::Ease::Linear;
  /// Seconds of the knob and colour tweens, in real time, so the switch also works while the game
  /// clock is stopped.
  float time = 0.4f;
  bool isOn = true;
  bool _canClick = true;

  /// A ready switch under `parent` at canvas position `pos`: track, knob (off on the left) and a
  /// button covering the switch, registered under `pathName` when it is not empty.
  static SoundButton* Create(wk::Node* parent, TypeButtonSound type, wk::Vec2 pos,
                             const std::string& pathName = "");

  /// Binds the button's click and remembers the knob's position.
  void Awake() override;
  /// Reads the setting and shows it without animation.
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  /// Flips the switch with its animation and stores the setting; ignored while it animates.
  void OnClick();

  /// The stored setting this switch controls.
  bool ReadSetting() const;

 private:
  void StoreSetting();
  wk::Vec2 OnPosition() const { return {-posStartHandle.x, -posStartHandle.y}; }
  int listenerId_ = 0;
  bool bound_ = false;
};

}  // namespace whiskers
