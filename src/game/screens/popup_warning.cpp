/*
 * Plays a timed banner over the level and holds the play clock while it runs. Show takes the hold,
 * puts the pieces back at their start and begins a chain of tweens in which one completion starts
 * the next. The chain ends in Hide, whose own fade ends in Release. Each path out of Show has to
 * reach Release, or the clock hold and the hard-level flag would stay set.
 */
#include "game/screens/popup_warning.h"

#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/ui_tween.h"
#include "game/play/game_controller.h"
#include "game/play/play_art.h"
#include "game/screens/widgets.h"

namespace whiskers {

namespace {

// On the band (centred at y 60), beside the word "WARNING!!!".
constexpr float kSignX = -405;
constexpr float kSignY = 92;

void Release() {
  GameController::instance()->HoldClock(ClockHold::Warning, false);
  GameController::instance()->_isHardLevel = false;
}

}  // namespace

PopupWarning* PopupWarning::Create(wk::Node* canvasParent) {
  wk::Node* n = ui::MakeRect(canvasParent, "PopupWarning", {0, 0}, {wk::kCanvasWidth, wk::kCanvasHeight});
  if (!wk::CanvasOf(n)) n->AddComponent<wk::Canvas>()->sortingOrder = 40;
  auto* p = n->AddComponent<PopupWarning>();
  p->root_ = n;
  p->mainGroup = n->AddComponent<wk::CanvasGroup>();
  // Not a popup that takes input: the board stays in view and its taps are held by the flag.
  p->mainGroup->blocksRaycasts = false;
  p->warning = ui::MakeImage(n, "warning", {0, 0}, {wk::kCanvasWidth, wk::kCanvasHeight}, play_art::WarningGlow());
  wk::Node* band = ui::MakeImage(n, "band", {0, 60}, {1080, 300}, play_art::WarningStrip())->node();
  // The sign lands on the band, left of the word: above it, it would cover the board's top row.
  wk::Node* sign = ui::MakeImage(n, "sign", {kSignX, kSignY}, {150, 136}, play_art::WarningSign())->node();
  p->icon = sign->GetComponent<wk::Image>();
  p->warningText = ui::MakeText(band, "warningText", "", {75, 30}, {820, 140}, 110, wk::Color::RGB(0xffd21a));
  ui::Outline(p->warningText, wk::Color::Black(), 7);
  wk::Text* sub = ui::MakeText(band, "sub", "Hard level ahead!", {0, -70}, {1000, 70}, 56);
  ui::Outline(sub, wk::Color::Black(), 5);
  // The three lists are matched by index: the band slides in from x -1300 to 0, the sign drops
  // from y 1200 to 92.
  p->arrBanner = {band, sign};
  p->arrStartPos = {{-1300, 60}, {kSignX, 1200}};
  p->arrEndPos = {{0, 60}, {kSignX, kSignY}};
  wk::UiPaths::Register("PopupWarning/warningText", p->warningText->node());
  n->SetActive(false);
  return p;
}

bool PopupWarning::isShown() const { return root_ && root_->activeInHierarchy(); }

void PopupWarning::Show() {
  GameController::instance()->HoldClock(ClockHold::Warning, true);
  if (!root_ || !mainGroup || !warningText) {
    // Nothing to show: keep the banner's length so the level opens the same way.
    wk::DelayedCall(3.6f, [] { Release(); }, false)->SetLink(this);
    return;
  }
  wk::DOKill(mainGroup);
  if (warning) wk::DOKill(warning);
  if (icon) wk::DOKill(icon);
  wk::DOKill(warningText);
  mainGroup->alpha = 0;
  warningText->text = "";
  for (size_t i = 0; i < arrBanner.size(); ++i) {
    wk::DOKill(arrBanner[i]);
    if (i < arrStartPos.size()) arrBanner[i]->localPosition = wk::Vec3(arrStartPos[i].x, arrStartPos[i].y, 0);
  }
  // The last run faded the glow to 0, so it has to be made opaque again.
  if (warning) warning->color = warning->color.WithAlpha(1);
  // Shown only after the reset, so no piece appears where the last run left it.
  root_->SetActive(true);

  // The band starts at once and the sign 0.5 s later.
  for (size_t i = 0; i < arrBanner.size() && i < arrEndPos.size(); ++i)
    wk::DOLocalMove(arrBanner[i], wk::Vec3(arrEndPos[i].x, arrEndPos[i].y, 0), timeShow)
        ->SetDelay(0.5f * static_cast<float>(i));

  // With timeShow at 0.3 the chain takes 0.3 fading in, 1 typing, 4 x 0.5 blinking and 0.3 in
  // Hide: 3.6 s, the fixed delay used above when there is no banner. Change them together. The
  // glow blinks alongside and is gone by 3.5 s.
  wk::DOFade(mainGroup, 1, timeShow)->SetEase(wk::Ease::Linear)->OnComplete([this] {
    if (warning)
      wk::DOFade(warning, 0.2f, 0.5f)
          ->SetEase(wk::Ease::Linear)
          ->SetLoops(6, wk::LoopType::Yoyo)
          ->OnComplete([this] { wk::DOFade(warning, 0, 0.2f)->SetEase(wk::Ease::Linear); });
    wk::DOText(warningText, warningMessage, 1)->SetEase(wk::Ease::Linear)->OnComplete([this] {
      // An even number of yoyo loops ends back at full opacity, where Hide begins its fade.
      wk::DOFade(mainGroup, 0.2f, 0.5f)
          ->SetEase(wk::Ease::Linear)
          ->SetLoops(4, wk::LoopType::Yoyo)
          ->OnComplete([this] { Hide(); });
    });
  });
}

void PopupWarning::Hide() {
  // With nothing to fade, the hold is given back at once.
  if (!root_ || !mainGroup) {
    Release();
    return;
  }
  // Stops a blink still running, which would otherwise work against the fade on the same alpha.
  wk::DOKill(mainGroup);
  mainGroup->alpha = 1;
  wk::DOFade(mainGroup, 0, timeShow)->SetEase(wk::Ease::Linear)->OnComplete([this] {
    root_->SetActive(false);
    Release();
  });
}

}  // namespace whiskers
