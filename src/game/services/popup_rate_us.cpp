/*
 * Builds the rating popup and turns taps on its five stars into a rating that takes effect only
 * when the rate button is pressed. A tap travels from the star's button to StarRate::OnClick and
 * back to UpdateRateStar, which sets the lit state of the whole row. OnClickRate later counts the
 * lit stars and picks between the store and a plain hide. The rating is held in the stars alone
 * and OnEnable clears them, so it has to be read before the popup is shown again.
 */
#include "game/services/popup_rate_us.h"

#include "engine/platform.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "game/play/game_controller.h"
#include "game/progress/level_end_popups.h"
#include "game/progress/popup_art.h"
#include "game/screens/widgets.h"
#include "game/services/star_rate.h"

namespace whiskers {
namespace {

// The row is centred by the literal 2 in Create, the middle index of five; changing this count
// means changing that too.
constexpr int kStars = 5;
// More than this many stars go to the store page.
constexpr int kStoreThreshold = 3;

}  // namespace

PopupRateUs::PopupRateUs() {
  easing = wk::Ease::OutBack;
  timeShow = 0.3f;
  startPos = {0, -500};
  endPos = {0, 500};
}

PopupRateUs* PopupRateUs::Create(wk::Node* canvas) {
  auto* p = MakePopupNode<PopupRateUs>(canvas);
  const PopupSceneValues& v = PopupSceneValues::Get();
  p->androidStoreURL = v.androidStoreURL;
  p->iosStoreURL = v.iosStoreURL;
  wk::Node* panel = p->BuildFrame({880, 900}, "Rate Us");
  p->_btnClose = ui::MakeIconButton(panel, "_btnClose", ui::CloseIcon(), {405, 320}, 130, ui::colors::kRed,
                                    "PopupRateUs/_btnClose");
  ui::MakeImage(panel, "cat", {0, 200}, {240, 240}, art::CatFace(true));
  ui::MakeText(panel, "message", "Enjoying Whiskers?\nTap a star to rate it.", {0, 10}, {720, 150}, 46,
               ui::colors::kInk);
  for (int i = 0; i < kStars; ++i) {
    // Spaces the stars 150 apart around the centre: index 0 lands at x = -300, index 2 at 0 and
    // index 4 at 300.
    const wk::Vec2 pos{(static_cast<float>(i) - 2) * 150, -150};
    wk::Image* off = ui::MakeImage(panel, "star" + std::to_string(i), pos, {130, 130}, ui::StarTexture(false));
    off->raycastTarget = true;
    auto* button = off->node()->AddComponent<wk::Button>();
    // The lit image is a child lying over the unlit one, so switching a star on or off means
    // toggling this node alone.
    wk::Image* lit = ui::MakeImage(off->node(), "_active", {0, 0}, {130, 130}, ui::StarTexture(true));
    auto* star = off->node()->AddComponent<StarRate>();
    star->_active = lit->node();
    star->popup = p;
    wk::Ref<StarRate> ref(star);
    button->onClick.AddListener([ref] {
      if (ref) ref->OnClick();
    });
    wk::UiPaths::Register("PopupRateUs/_arrayStar/" + std::to_string(i), off->node());
    p->_arrayStar.push_back(star);
  }
  p->_btnRate = ui::MakeButton(panel, "_btnRate", "Rate", {0, -320}, {440, 150}, ui::colors::kGreen,
                               "PopupRateUs/_btnRate", 64);
  // Ids must be set before the first tap: they all start at 0, and UpdateRateStar compares them
  // with the tapped id.
  p->InitIndexStarRate();
  p->ResetListStar();
  p->built_ = true;
  return p;
}

void PopupRateUs::AsignAction(std::function<void()> onCompleteHideAction) {
  OnHidePopupComplete = std::move(onCompleteHideAction);
}

void PopupRateUs::InitIndexStarRate() {
  for (size_t i = 0; i < _arrayStar.size(); ++i)
    if (_arrayStar[i]) _arrayStar[i]->SetID(static_cast<int>(i));
}

void PopupRateUs::ResetListStar() {
  for (StarRate* s : _arrayStar)
    if (s) s->Init();
}

// Tapping the third star passes id 2, so ids 0, 1 and 2 light up and 3 and 4 go dark. A lower tap
// therefore also reduces the rating.
void PopupRateUs::UpdateRateStar(int id) {
  for (StarRate* s : _arrayStar)
    if (s) s->SetActiveStar(s->GetID() <= id);
}

int PopupRateUs::CountStartRated() const {
  int n = 0;
  for (const StarRate* s : _arrayStar)
    if (s && s->isRated) ++n;
  return n;
}

void PopupRateUs::OnClickClose() {
  Hide();
  // Runs as soon as the hide has been started, not when its animation ends.
  if (OnHidePopupComplete) OnHidePopupComplete();
}

void PopupRateUs::OnClickRate() {
  wk::Ref<PopupRateUs> self(this);
  GameController::instance()->CheckInternet([self] {
    // The gate may hold this action until a connection returns; by then the popup can be destroyed
    // or closed, and the rating no longer counts.
    if (!self || !self->isShown()) return;
    self->_numStarRated = self->CountStartRated();
    // Four stars pass the test (4 > 3); three or fewer, including none, only hide the popup.
    if (self->_numStarRated > kStoreThreshold)
      self->NavigateStore([self] {
        // Passed on to Hide, so the store page opens once the popup is hidden.
        if (self) self->RateGameOnStore();
      });
    else
      self->Hide();
    if (self->OnHidePopupComplete) self->OnHidePopupComplete();
  });
}

void PopupRateUs::NavigateStore(std::function<void()> action) { Hide(std::move(action)); }

void PopupRateUs::RateGameOnStore() { wk::Platform::OpenURL(androidStoreURL); }

void PopupRateUs::OnEnable() {
  if (!built_) return;
  ResetListStar();
  Bind(true);
}

void PopupRateUs::OnDisable() { Bind(false); }

void PopupRateUs::Bind(bool bind) {
  if (!built_) return;
  if (!bind) return listeners_.Clear();
  // Listeners still in place mean the buttons are already wired; adding them again would run each
  // handler twice per tap.
  if (!listeners_.empty()) return;
  wk::Ref<PopupRateUs> self(this);
  listeners_.Add(_btnClose, [self] {
    if (self) self->OnClickClose();
  });
  listeners_.Add(_btnRate, [self] {
    if (self) self->OnClickRate();
  });
}

}  // namespace whiskers
