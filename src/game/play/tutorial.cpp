// The tutorial pointer: ring, paw and mask, in three phases (closing in, pointing, opening out).
#include "game/play/tutorial.h"

#include "engine/tween.h"
#include "engine/ui.h"
#include "game/board/base_cell.h"
#include "game/play/booster.h"
#include "game/play/game_controller.h"
#include "game/play/play_art.h"
#include "game/play/ui_build.h"

namespace whiskers {

namespace {

// The mask's dark surround reaches well past any screen edge.
constexpr float kFar = 6000;

}  // namespace

Tutorial* Tutorial::Create(wk::Node* canvasParent) {
  using namespace ui;
  wk::Node* n = canvasParent ? canvasParent->CreateChild("Tutorial") : wk::World::Get().CreateNode("Tutorial");
  auto* t = n->AddComponent<Tutorial>();
  // The mask moves with the pointer, so its hole is always over the pointed-at cat.
  t->mask = n->CreateChild("mask");
  MakeImage(t->mask, "hole", {0, 0}, {200, 200}, nullptr);
  for (const char* side : {"left", "right", "top", "bottom"}) {
    wk::Image* img = MakeImage(t->mask, side, {0, 0}, {kFar, kFar}, nullptr);
    img->color = wk::Color(0.02f, 0.03f, 0.08f, 0.68f);
  }
  t->mask->SetActive(false);
  t->focus = MakeImage(n, "focus", {0, 0}, {100, 100}, nullptr)->node();
  t->focus->SetActive(false);
  wk::Image* paw = MakeImage(n, "catHand", {0, 0}, {150, 150}, nullptr);
  paw->node()->GetComponent<wk::UIRect>()->pivot = {play_art::kPawTipX, play_art::kPawTipY};
  t->catHand = paw->node();
  t->catHand->SetActive(false);
  return t;
}

void Tutorial::Update() { Follow(); }

void Tutorial::Follow() {
  // Cells live in the world and the camera is sized after the board is built, so the pointer
  // follows its target through the current camera rather than keeping one canvas point.
  if (!focus || !focus->activeSelf()) return;
  wk::Vec2 at;
  float unit;
  if (BaseCell* c = cellSelected.get(); c && followCell_) {
    at = ui::WorldToCanvas(c->GetPos());
    unit = ui::CanvasPerWorld();
    PlaceMask(unit * 2.5f);
  } else if (Booster* b = boosterSelected.get(); b && !followCell_) {
    at = b->CanvasPos();
    unit = kBoosterFocusUnit;
  } else {
    return;
  }
  wk::Vec2 local = ui::CanvasToLocal(node()->parent(), at);
  node()->localPosition = wk::Vec3(local.x, local.y, 0);
  if (auto* r = focus->GetComponent<wk::UIRect>()) r->size = {unit, unit};
  handUnit_ = followCell_ ? unit : 110.0f;
}

void Tutorial::PlaceMask(float holeDiameter) {
  if (!mask || mask->childCount() < 5) return;
  // The hole picture is twice the hole's diameter; the four dark sides close the rest.
  const float half = holeDiameter;  // half of the picture's side
  mask->GetChild(0)->GetComponent<wk::UIRect>()->size = {half * 2, half * 2};
  mask->GetChild(1)->localPosition = wk::Vec3(-half - kFar / 2, 0, 0);
  mask->GetChild(2)->localPosition = wk::Vec3(half + kFar / 2, 0, 0);
  mask->GetChild(3)->localPosition = wk::Vec3(0, half + kFar / 2, 0);
  mask->GetChild(4)->localPosition = wk::Vec3(0, -half - kFar / 2, 0);
  mask->GetChild(3)->GetComponent<wk::UIRect>()->size = {half * 2, kFar};
  mask->GetChild(4)->GetComponent<wk::UIRect>()->size = {half * 2, kFar};
}

void Tutorial::PaintOnce() {
  // Painted on first use: most sessions never see the pointer.
  auto fill = [](wk::Node* n, wk::TexturePtr (*paint)()) {
    if (!n) return;
    if (auto* img = n->GetComponent<wk::Image>(); img && !img->sprite) img->sprite = paint();
  };
  fill(focus, play_art::SpotRing);
  fill(catHand, play_art::Paw);
  if (mask && mask->childCount() > 0) fill(mask->GetChild(0), play_art::MaskHole);
}

void Tutorial::FocusSnake(BaseCell* cell) {
  if (!cell || !focus || !catHand) return;
  PaintOnce();
  ReleaseButton();
  if (mask) mask->SetActive(true);
  cellSelected = cell;
  // A booster pointer from before must not keep answering taps.
  boosterSelected = nullptr;
  followCell_ = true;
  pointing_ = false;
  GameController::instance()->isTutorial = true;

  wk::DOKill(focus);
  wk::DOKill(catHand);
  catHand->SetActive(false);
  focus->localScale = {60, 60};
  focus->SetActive(true);
  Follow();
  wk::DOScale(focus, 2.5f, 1)->SetEase(wk::Ease::Linear)->OnComplete([this] { StartHand(); });
}

void Tutorial::FocusBooster(Booster* booster, float timeFocus) {
  if (!booster || !focus || !catHand) return;
  PaintOnce();
  ReleaseButton();
  boosterSelected = booster;
  cellSelected = nullptr;
  followCell_ = false;
  pointing_ = false;
  if (booster->btn) {
    booster->btn->interactable = false;
    heldButton_ = booster->btn;
  }
  GameController::instance()->isTutorial = true;
  if (mask) mask->SetActive(false);

  wk::DOKill(focus);
  wk::DOKill(catHand);
  catHand->SetActive(false);
  focus->localScale = {60, 60};
  focus->SetActive(true);
  Follow();
  wk::Ref<Booster> b(booster);
  wk::DOScale(focus, 4.0f, timeFocus)->SetEase(wk::Ease::Linear)->OnComplete([this, b] {
    if (b && b->btn) b->btn->interactable = true;
    heldButton_ = nullptr;
    StartHand();
  });
}

void Tutorial::StartHand() {
  if (!catHand) return;
  pointing_ = true;
  catHand->localPosition = wk::Vec3(0.5f * handUnit_, -0.5f * handUnit_, 0);
  catHand->SetActive(true);
  wk::DOLocalMove(catHand, wk::Vec3(0, 0, 0), 0.8f)->SetEase(wk::Ease::Linear)->SetLoops(-1, wk::LoopType::Yoyo);
}

void Tutorial::ReleaseButton() {
  // A ring stopped while closing in on a booster would leave that button disabled.
  if (wk::Button* held = heldButton_.get()) held->interactable = true;
  heldButton_ = nullptr;
}

void Tutorial::HideTutorial(std::function<void()> action) {
  if (!focus || !catHand) {
    GameController::instance()->ChangeState(StateGame::PLAYING);
    if (action) action();
    return;
  }
  ReleaseButton();
  wk::DOKill(focus);
  wk::DOKill(catHand);
  pointing_ = false;
  wk::Node* f = focus;
  wk::DOScale(focus, 100.0f, 0.2f)->SetEase(wk::Ease::Linear)->OnComplete([f, action] {
    f->SetActive(false);
    if (action) action();
  });
  catHand->SetActive(false);
  if (mask) mask->SetActive(false);
  GameController::instance()->ChangeState(StateGame::PLAYING);
}

}  // namespace whiskers
