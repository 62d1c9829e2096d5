/*
 * Builds the settings popup from a frame, four switch rows and a close button, and closes it
 * again. Create makes the whole tree and keeps each switch in the popup's own fields, while the
 * switches get only a type and a path. The close listener is attached in OnEnable and taken off in
 * OnDisable, with closeId_ carrying its id between the two.
 */
#include "game/screens/popup_setting.h"

#include <string>

#include "engine/ui.h"
#include "game/board/colour_symbols.h"
#include "game/screens/screen_art.h"
#include "game/screens/sound_button.h"
#include "game/screens/widgets.h"

namespace whiskers {

PopupSetting* PopupSetting::Create(wk::Node* canvas) {
  auto* p = MakePopupNode<PopupSetting>(canvas);
  wk::Node* panel = p->BuildFrame({860, 1090}, "Settings");
  struct Row {
    const char* label;
    wk::TexturePtr icon;
    TypeButtonSound type;
    const char* path;
  };
  const Row rows[4] = {
      {"Music", screen_art::MusicIcon(), TypeButtonSound::MUSIC, "PopupSetting/music"},
      {"Sound", screen_art::SoundIcon(), TypeButtonSound::SOUND, "PopupSetting/sound"},
      {"Vibration", screen_art::VibrateIcon(), TypeButtonSound::VIBRATE, "PopupSetting/vibrate"},
      {"Colour symbols", ColourSymbolsIcon(), TypeButtonSound::COLOURBLIND, "PopupSetting/colourBlind"},
  };
  // Same order as `rows`, since the loop stores the switch of row i through slot i. A new row
  // needs an entry in both arrays and a higher loop count.
  SoundButton** slots[4] = {&p->music, &p->sound, &p->vibrate, &p->colourBlind};
  for (int i = 0; i < 4; ++i) {
    // Rows sit at 265, 75, -115 and -305; being 150 high, they leave gaps of 40.
    const float y = 265 - 190.0f * static_cast<float>(i);
    wk::Node* row = ui::MakeImage(panel, std::string("row") + rows[i].label, {0, y}, {700, 150},
                                  ui::ButtonTexture(wk::Color::RGB(0xF3DEC4)))->node();
    wk::Image* disc = ui::MakeImage(row, "iconBg", {-270, 4}, {110, 110}, ui::DiscTexture(ui::colors::kTitle));
    ui::MakeImage(disc->node(), "icon", {0, 2}, {64, 64}, rows[i].icon);
    ui::MakeText(row, "label", rows[i].label, {-40, 6}, {300, 80}, 54, ui::colors::kInk)->alignH = wk::TextAlignH::Left;
    *slots[i] = SoundButton::Create(row, rows[i].type, {220, 6}, rows[i].path);
  }
  p->btnClose = ui::MakeIconButton(panel, "btnClose", ui::CloseIcon(), {370, 495}, 120, ui::colors::kRed,
                                   "PopupSetting/btnClose");
  // The same button under the name the other popups' close buttons use.
  wk::UiPaths::Register("PopupSetting/_btnClose", p->btnClose->node());
  ui::MakeText(panel, "version", "Whiskers 1.0", {0, -455}, {600, 60}, 40, ui::colors::kGrey, false);
  return p;
}

void PopupSetting::OnEnable() {
  // An id of 0 stands for no listener, so a repeated enable adds no second one.
  if (btnClose && closeId_ == 0) closeId_ = btnClose->onClick.AddListener([this] { OnClickClose(); });
}

void PopupSetting::OnDisable() {
  if (btnClose && closeId_ != 0) btnClose->onClick.RemoveListener(closeId_);
  closeId_ = 0;
}

void PopupSetting::OnClickClose() { Hide(); }

}  // namespace whiskers
