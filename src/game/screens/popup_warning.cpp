// The hard-level warning banner.
#include "game/screens/popup_warning.h"

#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/ui_tween.h"
#include "game/play/game_controller.h"
#include "game/play/play_art.h"
#include "game/play/ui_build.h"

namespace whiskers {

PopupWarning* PopupWarning::Create(wk::Node* canvasParent) {
  using namespace ui;
  wk::Node* n = canvasParent ? canvasParent->CreateChild("PopupWarning") : wk::World::Get().CreateNode("PopupWarning");
  if (!wk::CanvasOf(n)) n->AddComponent<wk::Canvas>()->sortingOrder = 40;
  auto* p = n->AddComponent<PopupWarning>();
  p->root_ = MakeNode(n, "root", {0, 0}, {wk::kCanvasWidth, wk::kCanvasHeight});
  p->mainGroup = p->root_->AddComponent<wk::CanvasGroup>();
  // Not a popup that takes input: the board stays visible and taps are held by the flag.
  p->mainGroup->blocksRaycasts = false;
  p->warning = MakeImage(p->root_, "warning", {0, 0}, {wk::kCanvasWidth, wk::kCanvasHeight}, play_art::WarningGlow());
  wk::Node* band = MakeImage(p->root_, "band", {0, 60}, {1080, 300}, play_art::WarningStrip())->node();
  wk::Node* sign = MakeImage(p->root_, "sign", {0, 300}, {240, 218}, play_art::WarningSign())->node();
  p->icon = sign->GetComponent<wk::Image>();
  p->warningText = MakeText(band, "warningText", {0, 30}, {1000, 140}, "", 120, wk::Color::RGB(0xffd21a));
  Outline(p->warningText, 7);
  auto* sub = MakeText(band, "sub", {0, -70}, {1000, 70}, "Hard level ahead!", 56, wk::Color::White());
  Outline(sub, 5);
  p->arrBanner = {band, sign};
  p->arrStartPos = {{-1300, 60}, {0, 1200}};
  p->arrEndPos = {{0, 60}, {0, 300}};
  p->root_->SetActive(false);
  wk::UiPaths::Register("PopupWarning/warningText", p->warningText->node());
  return p;
}

bool PopupWarning::isShown() const { return root_ && root_->activeInHierarchy(); }

void PopupWarning::Show() {
  GameController::instance()->isPauseTime = true;
  if (!root_ || !mainGroup || !warningText) {
    // Nothing to show: keep the banner's length so the level opens the same way.
    wk::DelayedCall(3.6f, [] {
      GameController::instance()->isPauseTime = false;
      GameController::instance()->_isHardLevel = false;
    }, false)->SetLink(this);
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
  if (warning) warning->color = warning->color.WithAlpha(1);
  root_->SetActive(true);

  for (size_t i = 0; i < arrBanner.size() && i < arrEndPos.size(); ++i)
    wk::DOLocalMove(arrBanner[i], wk::Vec3(arrEndPos[i].x, arrEndPos[i].y, 0), timeShow)
        ->SetDelay(0.5f * static_cast<float>(i));

  wk::DOFade(mainGroup, 1, timeShow)->SetEase(wk::Ease::Linear)->OnComplete([this] {
    if (warning)
      wk::DOFade(warning, 0.2f, 0.5f)
          ->SetEase(wk::Ease::Linear)
          ->SetLoops(6, wk::LoopType::Yoyo)
          ->OnComplete([this] { wk::DOFade(warning, 0, 0.2f)->SetEase(wk::Ease::Linear); });
    wk::DOText(warningText, warningMessage, 1)->SetEase(wk::Ease::Linear)->OnComplete([this] {
      wk::DOFade(mainGroup, 0.2f, 0.5f)
          ->SetEase(wk::Ease::Linear)
          ->SetLoops(4, wk::LoopType::Yoyo)
          ->OnComplete([this] { Hide(); });
    });
  });
}

void PopupWarning::Hide() {
  auto release = [] {
    GameController::instance()->isPauseTime = false;
    GameController::instance()->_isHardLevel = false;
  };
  if (!root_ || !mainGroup) {
    release();
    return;
  }
  wk::DOKill(mainGroup);
  mainGroup->alpha = 1;
  wk::DOFade(mainGroup, 0, timeShow)->SetEase(wk::Ease::Linear)->OnComplete([this, release] {
    root_->SetActive(false);
    release();
  });
}

}  // namespace whiskers
