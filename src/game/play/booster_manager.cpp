// The booster bar's owner: locks, the unlock schedule and the claim presentation.
#include "game/play/booster_manager.h"

#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/ui_tween.h"
#include "game/board/board_controller.h"
#include "game/cat/worm.h"
#include "game/play/booster.h"
#include "game/play/game_controller.h"
#include "game/play/play_art.h"
#include "game/play/tutorial.h"
#include "game/play/ui_build.h"
#include "game/progress/pre_data.h"
#include "game/screens/sound_manager.h"

namespace whiskers {

namespace {

// Slot order is shared by index with arrBoosters and kUnlockLevel, so all three must change
// together: slot 1 is SHRINK and is introduced at level index 5. The landing step of the claim
// also tests for slot 1 by number.
constexpr std::array<TypeBooster, 4> kSlotTypes = {TypeBooster::ADDTIME, TypeBooster::SHRINK,
                                                   TypeBooster::MAGIC, TypeBooster::FREEZE};

// The seconds are fixed text, while the effects read timeBonus and timePause from ConfigStat, so a
// change there has to be repeated here.
const char* ClaimLine(TypeBooster t) {
  switch (t) {
    case TypeBooster::ADDTIME: return "Add Time: +30 seconds on the clock";
    case TypeBooster::SHRINK: return "Shrink: every cat back to one cell";
    case TypeBooster::MAGIC: return "Magic: one colour for all cats and fruit";
    case TypeBooster::FREEZE: return "Freeze: the clock stops for 20 seconds";
  }
  return "";
}

}  // namespace

BoosterManager* BoosterManager::Create(wk::Node* bar, wk::Node* overlay) {
  using namespace ui;
  // Without an overlay the manager gets its own world node, and that node becomes the parent of
  // the claim pictures as well.
  wk::Node* n = overlay ? overlay->CreateChild("BoosterManager") : wk::World::Get().CreateNode("BoosterManager");
  auto* m = n->AddComponent<BoosterManager>();
  for (int k = 0; k < 4; ++k) {
    Booster* b = Booster::Create(bar, kSlotTypes[k], k);
    // Buttons stand 250 apart and centred on the bar: x is -375, -125, 125 and 375 for slots 0 to
    // 3.
    b->node()->localPosition = wk::Vec3(-375.0f + 250.0f * k, 24, 0);
    m->arrBoosters[k] = b;
  }

  wk::Node* parent = overlay ? overlay : n;
  m->mask = MakeImage(parent, "mask", {0, 0}, {wk::kCanvasWidth * 1.5f, wk::kCanvasHeight * 1.5f}, nullptr, true);
  m->mask->color = wk::Color(0, 0, 0, 0);
  m->mask->node()->SetActive(false);
  // The claim pictures are painted at the first claim (arrSpriteBooster stays empty until then).
  m->effectLight = MakeImage(parent, "effectLight", {0, 0}, {980, 980}, nullptr);
  m->effectLight->color = wk::Color(1, 1, 1, 0.75f);
  m->effectLight->node()->SetActive(false);
  m->icon = MakeImage(parent, "icon", {0, 0}, {320, 320}, nullptr);
  m->icon->node()->SetActive(false);
  m->claimTitle_ = MakeText(parent, "title", {0, 350}, {1000, 110}, "New booster!", 92,
                            wk::Color::RGB(0xffe35a));
  Outline(m->claimTitle_, 7);
  m->claimTitle_->node()->SetActive(false);
  m->claimLine_ = MakeText(parent, "line", {0, -250}, {1040, 80}, "", 44, wk::Color::White());
  Outline(m->claimLine_, 6);
  m->claimLine_->node()->SetActive(false);
  m->btnClaim = MakeButton(parent, "btnClaim", {0, -420}, {380, 140}, play_art::ClaimButton());
  m->uiBtnClaim = m->btnClaim->node()->GetComponent<wk::Image>();
  auto* claimText = MakeText(m->btnClaim->node(), "text", {0, 6}, {360, 120}, "CLAIM", 70, wk::Color::White());
  Outline(claimText, 5);
  m->btnClaim->node()->SetActive(false);
  // The handler holds the manager as a raw pointer, so the manager must live as long as the button
  // can be tapped.
  m->btnClaim->onClick.AddListener([m] { m->OnClickClaim(); });
  wk::UiPaths::Register("BoosterManager/btnClaim", m->btnClaim->node());
  return m;
}

// Takes the zero-based level index, not the displayed number: 5 (shown as level 6) gives slot 1,
// and 6 gives -1.
int BoosterManager::SlotForLevel(int level) {
  for (int k = 0; k < 4; ++k)
    if (kUnlockLevel[k] == level) return k;
  return -1;
}

Booster* BoosterManager::GetBoosterIndex(int index) const {
  if (index < 0 || index >= 4) return nullptr;
  return arrBoosters[index];
}

void BoosterManager::CheckUnlockBoosters() {
  for (Booster* b : arrBoosters) {
    if (!b) continue;
    if (PreData::GetBoosterUnlock(b->type)) {
      b->CheckUnlock(true);
      // CheckUnlock(true) leaves the badge and add sign alone, so the count has to be loaded and
      // shown separately.
      b->CheckShowTurn();
    } else {
      b->CheckUnlock(false);
    }
  }
}

void BoosterManager::ShowBooster() {
  int slot = SlotForLevel(PreData::CurLevel());
  if (slot < 0 || !arrBoosters[slot]) return;
  // The stored flag makes this a one-time event: replaying the level after a claim shows nothing,
  // while leaving before the claim brings it back at the next start.
  if (!PreData::GetBoosterUnlock(arrBoosters[slot]->type)) ShowTutorClaimBooster(slot);
}

void BoosterManager::UpdateIconBooster(const wk::TexturePtr& sprite) {
  if (!icon) return;
  icon->sprite = sprite;
  if (sprite) icon->SetNativeSize();
}

void BoosterManager::ShowTutorClaimBooster(int newIndex) {
  Booster* b = GetBoosterIndex(newIndex);
  if (!b || !mask || !icon || !btnClaim) return;
  // Set only after the guards, because the landing of the icon is what clears it; an early return
  // must not leave it on.
  claiming_ = true;
  // Saved before the button is moved to the end of its siblings, so that the landing can put it
  // back in its place.
  idSibling = b->node()->GetSiblingIndex();
  b->node()->SetAsLastSibling();
  indexBoosterSelected = newIndex;
  if (b->btn) b->btn->interactable = false;

  if (!arrSpriteBooster[newIndex]) arrSpriteBooster[newIndex] = play_art::ClaimIcon(b->type);
  if (effectLight && !effectLight->sprite) effectLight->sprite = play_art::Rays();
  UpdateIconBooster(arrSpriteBooster[newIndex]);
  if (claimLine_) claimLine_->text = ClaimLine(b->type);
  // Stops the level clock, which runs only in PLAYING. The level start sets PLAYING just before
  // calling ShowBooster; the other order would undo this pause.
  GameController::instance()->curState = StateGame::PAUSE;

  if (effectLight) effectLight->node()->SetActive(true);
  mask->color = mask->color.WithAlpha(0);
  wk::Node* in = icon->node();
  // The icon starts where world point (0, 0) appears on the canvas, converted to its parent's
  // coordinates. This also resets the position and scale left by an earlier flight.
  wk::Vec2 origin = ui::CanvasToLocal(in->parent(), ui::WorldToCanvas({0, 0}));
  in->localPosition = wk::Vec3(origin.x, origin.y, 0);
  in->localScale = {0, 0};
  mask->node()->SetActive(true);
  in->SetActive(true);
  btnClaim->node()->SetActive(false);
  if (claimTitle_) claimTitle_->node()->SetActive(true);
  if (claimLine_) claimLine_->node()->SetActive(true);

  wk::DOFade(mask, 0.7f, time)->SetEase(wk::Ease::Linear);
  SoundManager::instance()->PlaySoundByType(TypeSound::BLINK);

  wk::Button* claim = btnClaim;
  const float t = time;
  // The claim button appears only once the icon is full size, 0.75 + 0.5 = 1.25 seconds in with
  // the default time. SetTarget ties the wait to the icon node, the target that
  // HideTutorClaimBooster kills.
  wk::DelayedCall(0.75f, [in, claim, t] {
    wk::DOScale(in, 1.0f, t)->SetEase(wk::Ease::OutBack)->OnComplete([in, claim] {
      claim->node()->SetActive(true);
      // Bobs 80 units up and back without end, until the tweens on the icon node are killed.
      wk::DOLocalMoveY(in, in->localPosition.y + 80, 0.8f)
          ->SetEase(wk::Ease::Linear)
          ->SetLoops(-1, wk::LoopType::Yoyo);
    });
  })->SetTarget(in);

  if (effectLight) {
    wk::Node* ln = effectLight->node();
    ln->localPosition = in->localPosition;
    ln->localScale = {1, 1};
    if (lightSpin_) lightSpin_->Kill();
    // Each loop ends a full turn from where it began, so the restart shows no jump.
    lightSpin_ = wk::DOLocalRotate(ln, ln->localRotation - 360, 10, wk::RotateMode::FastBeyond360)
                     ->SetEase(wk::Ease::Linear)
                     ->SetLoops(-1, wk::LoopType::Restart);
  }
}

void BoosterManager::OnClickClaim() {
  UnlockBooster();
  HideTutorClaimBooster();
}

// Finds the slot from the current level again, not from indexBoosterSelected, so the level must
// not change between showing and claiming.
void BoosterManager::UnlockBooster() {
  int slot = SlotForLevel(PreData::CurLevel());
  if (slot < 0 || !arrBoosters[slot]) return;
  TypeBooster type = arrBoosters[slot]->type;
  if (!PreData::GetBoosterUnlock(type)) PreData::SetBoosterUnlock(type);
}

void BoosterManager::HideTutorClaimBooster() {
  if (!mask || !icon || !btnClaim) return;
  wk::Node* in = icon->node();
  wk::DOKill(mask);
  // The endless bobbing has to stop before the flight starts, or two tweens would move the same
  // node.
  wk::DOKill(in);
  wk::DOKill(icon);
  btnClaim->node()->SetActive(false);
  if (lightSpin_) lightSpin_->Kill();
  lightSpin_.reset();
  if (effectLight) effectLight->node()->SetActive(false);
  if (claimTitle_) claimTitle_->node()->SetActive(false);
  if (claimLine_) claimLine_->node()->SetActive(false);

  Booster* b = GetBoosterIndex(indexBoosterSelected);
  if (!b) return;
  const int slot = indexBoosterSelected;
  // The button sits under the bar and the icon under another parent, so the target goes through
  // canvas coordinates.
  wk::Vec2 to = ui::CanvasToLocal(in->parent(), b->CanvasPos());
  wk::DOScale(in, 0.0f, 1)->SetEase(wk::Ease::Linear);
  // The dark lifts as the icon flies, so the player sees it land on a lit button.
  wk::DOFade(mask, 0.0f, 1)->SetEase(wk::Ease::Linear);
  // Shrinking, fading and flying all last one second; the end of the flight alone runs the landing
  // steps.
  wk::DOLocalMove(in, wk::Vec3(to.x, to.y, 0), 1)->SetEase(wk::Ease::Linear)->OnComplete([this, b, slot] {
    icon->node()->SetActive(false);
    mask->node()->SetActive(false);
    if (b->btn) b->btn->interactable = true;
    b->CheckUnlock(true);
    // Turns given before the unlock (daily reward, wool box) are kept: count from the store.
    b->Load();
    // AddTurn checks the limit of 5 before adding, not after: 3 stored turns become 5, 4 become 6,
    // and 5 stay 5. It also saves the count and shows the badge.
    b->AddTurn(2);
    b->node()->SetSiblingIndex(idSibling);
    claiming_ = false;
    GameController* gc = GameController::instance();
    // Lets the countdown run again; from here only a tutorial pointer or another hold keeps it
    // waiting.
    gc->curState = StateGame::PLAYING;
    Tutorial* tut = gc->tutorial;
    if (!tut) return;
    // Slot 1 is Shrink, which refuses a tap while the board has nothing to undo, so the pointer
    // goes to the first cat instead of the button.
    if (slot == 1) {
      BoardController* board = BoardController::instance();
      if (!board->listWormInit.empty() && board->listWormInit.front())
        tut->FocusSnake(board->listWormInit.front());
    } else {
      tut->FocusBooster(b, 1);
    }
  });
}

}  // namespace whiskers
