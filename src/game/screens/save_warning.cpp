#include "game/screens/save_warning.h"

#include "engine/log.h"
#include "engine/paint.h"
#include "engine/store.h"
#include "engine/tween.h"
#include "engine/ui_tween.h"
#include "game/screens/widgets.h"

namespace whiskers {
namespace {

constexpr wk::Vec2 kSize{920, 170};
// Between the board and the booster bar, as a phone shows its toasts low on the screen.
constexpr wk::Vec2 kPos{0, -455};

// The counters' dark pill with the clock's light rim, and a warning disc at its left end.
wk::TexturePtr ToastPlate() {
  static wk::TexturePtr t;
  if (!t) {
    wk::Image32 im(920, 170);
    im.FillRoundRect(8, 16, 904, 150, 75, wk::Color::RGB(0x000000, 0.25f));
    im.FillRoundRect(8, 6, 904, 150, 75, wk::Color::RGB(0xE8EEF6));
    im.FillRoundRect(15, 13, 890, 136, 68,
                     wk::Fill::Linear({0, 13}, wk::Color::RGB(0x26324A), {0, 149}, wk::Color::RGB(0x141B2B)));
    im.FillCircle({90, 84}, 50, wk::Color::RGB(0xC27310));
    im.FillCircle({90, 79}, 49, wk::Fill::Linear({0, 32}, wk::Color::RGB(0xFFD25A), {0, 126}, wk::Color::RGB(0xFF9F1C)));
    im.FillRoundRect(82.5f, 48, 15, 42, 7.5f, wk::Color::RGB(0x3A2A10));
    im.FillCircle({90, 105}, 8.5f, wk::Color::RGB(0x3A2A10));
    t = im.ToTexture();
  }
  return t;
}

}  // namespace

SaveWarning* SaveWarning::Create() {
  if (isInstanceAlive()) return instance();
  wk::Node* n = wk::World::Get().CreateNode("SaveWarning");
  // In front of the curtain (100): a save can fail while it is down.
  n->AddComponent<wk::Canvas>()->sortingOrder = 200;
  auto* w = n->AddComponent<SaveWarning>();
  w->SetKeepAlive(true);
  w->root_ = ui::MakeRect(n, "toast", kPos, kSize);
  w->group_ = w->root_->AddComponent<wk::CanvasGroup>();
  w->group_->blocksRaycasts = false;  // a toast never takes a tap
  w->plate_ = ui::MakeImage(w->root_, "plate", {0, 0}, kSize, nullptr, wk::Color::Clear());
  w->title = ui::MakeText(w->root_, "title", kTitle, {75, 26}, {720, 60}, 46);
  w->title->wrap = false;
  w->detail = ui::MakeText(w->root_, "detail", kDetail, {75, -30}, {720, 44}, 34, wk::Color::RGB(0xC9D3E3), false);
  w->detail->wrap = false;
  w->root_->SetActive(false);
  return w;
}

void SaveWarning::Update() {
  if (told_ || !wk::KeyValueStore::Get().writesFailing()) return;
  told_ = true;
  Show();
}

bool SaveWarning::isShown() const { return root_ && root_->activeSelf(); }

void SaveWarning::Show() {
  wk::DeviceLog::Info(std::string("Toast: ") + kTitle);
  wk::DOKill(group_);
  if (plate_ && !plate_->sprite) {
    plate_->sprite = ToastPlate();
    plate_->color = wk::Color::White();
  }
  root_->SetActive(true);
  group_->alpha = 0;
  wk::Ref<SaveWarning> self(this);
  wk::DOFade(group_, 1, 0.25f)->SetUpdate(true)->OnComplete([self] {
    if (!self) return;
    wk::DOFade(self->group_, 0, 0.4f)->SetUpdate(true)->SetDelay(kShownSeconds)->OnComplete([self] {
      if (self) self->root_->SetActive(false);
    });
  });
}

}  // namespace whiskers
