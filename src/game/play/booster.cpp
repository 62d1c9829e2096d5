// One booster button: turns, badge, lock, tap handler and the four effects.
#include "game/play/booster.h"

#include "engine/time.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "game/board/board_controller.h"
#include "game/play/game_controller.h"
#include "game/play/play_art.h"
#include "game/play/tutorial.h"
#include "game/play/ui_build.h"
#include "game/play/ui_game.h"
#include "game/progress/pre_data.h"
#include "game/screens/popup_controller.h"
#include "game/screens/sound_manager.h"

namespace whiskers {

Booster* Booster::Create(wk::Node* parent, TypeBooster type, int slot) {
  using namespace ui;
  const std::string name = "Booster" + std::to_string(slot);
  wk::Button* button = MakeButton(parent, name, {0, 0}, {190, 190}, play_art::BoosterButton(type));
  wk::Node* n = button->node();
  auto* b = n->AddComponent<Booster>();
  b->type = type;
  b->btn = button;
  b->iconImage = MakeImage(n, "icon", {0, 6}, {136, 136}, play_art::BoosterIcon(type));
  auto* caption = MakeText(n, "caption", {0, -122}, {240, 56}, play_art::BoosterCaption(type), 42,
                           wk::Color::White());
  Outline(caption, 5);
  b->iconLock = MakeImage(n, "iconLock", {0, 0}, {190, 190}, play_art::LockCover())->node();
  b->countTurn = MakeImage(n, "countTurn", {66, 66}, {76, 76}, play_art::Badge())->node();
  b->turnText = MakeText(b->countTurn, "turnText", {0, 2}, {76, 76}, "0", 44, wk::Color::White());
  Outline(b->turnText, 3);
  b->add = MakeImage(n, "add", {66, 66}, {76, 76}, play_art::AddSign())->node();
  b->countTurn->SetActive(false);
  b->add->SetActive(false);
  b->Bind();
  wk::UiPaths::Register("BoosterManager/arrBoosters/" + std::to_string(slot), n);
  return b;
}

void Booster::Bind() {
  if (!btn || clickListener_) return;
  clickListener_ = btn->onClick.AddListener([this] { OnClickThis(); });
}

void Booster::OnClickThis() {
  GameController* gc = GameController::instance();
  if (gc->isTutorial) {
    Tutorial* tut = gc->tutorial;
    if (!tut || tut->boosterSelected != this) return;
    tut->HideTutorial(nullptr);
    gc->isTutorial = false;
  }
  if (numberOfTurn <= 0) {
    CurBooster = this;
    gc->GamePause();
    PopupController::instance()->ShowPopupBooster(type);
    return;
  }
  switch (type) {
    case TypeBooster::ADDTIME:
      AddTime();
      break;
    case TypeBooster::SHRINK:
      if (!BoardController::instance()->CanUndo()) return;
      Shrink();
      break;
    case TypeBooster::MAGIC:
      Magic();
      break;
    case TypeBooster::FREEZE:
      // A second freeze starts its twenty seconds afresh; the first one's end would let go of
      // the clock in the middle of them.
      wk::StopAllRoutines(this);
      wk::StartRoutine(this, PauseTime());
      break;
  }
  MinusTurn();
}

void Booster::AddTurn(int value) {
  if (numberOfTurn < limit) {
    numberOfTurn += value;
    Save();
    UpdateTextCount();
  }
  CheckShowTurn();
}

void Booster::MinusTurn() {
  if (numberOfTurn > 0) {
    numberOfTurn -= 1;
    Save();
    UpdateTextCount();
  }
  CheckShowTurn();
}

void Booster::CheckShowTurn() {
  Load();
  UpdateTextCount();
  ShowTurnOrAdd(numberOfTurn > 0);
}

void Booster::Load() { numberOfTurn = PreData::NumBooster(type); }

void Booster::Save() { PreData::NumBooster(type, numberOfTurn); }

void Booster::UpdateTextCount() {
  if (!turnText) return;
  turnText->text = std::to_string(numberOfTurn);
  // Two digits (rewards can pass the limit) still sit inside the badge.
  turnText->fontSize = turnText->text.size() > 1 ? 34.0f : 44.0f;
}

void Booster::ShowTurnOrAdd(bool isShow) {
  if (countTurn) countTurn->SetActive(isShow);
  if (add) add->SetActive(!isShow);
}

void Booster::CheckUnlock(bool isUnlock) {
  if (btn) btn->interactable = isUnlock;
  if (iconLock) iconLock->SetActive(!isUnlock);
  if (!isUnlock) {
    // A locked button shows only its lock; the count comes back with CheckShowTurn.
    if (countTurn) countTurn->SetActive(false);
    if (add) add->SetActive(false);
  }
}

void Booster::AddTime() {
  SoundManager::instance()->PlaySoundByType(TypeSound::ADDTIME);
  GameController::instance()->AddTimePlay(static_cast<float>(ConfigStat::instance()->timeBonus));
}

void Booster::Shrink() {
  SoundManager::instance()->PlaySoundByType(TypeSound::SHRINK);
  BoardController::instance()->Shrink();
}

void Booster::Magic() {
  SoundManager::instance()->PlaySoundByType(TypeSound::MAGIC);
  BoardController::instance()->Magic();
}

wk::Routine Booster::PauseTime() {
  wk::Ref<GameController> gc(GameController::instance());
  SoundManager::instance()->PlaySoundByType(TypeSound::FREEZE);
  // Still held by a freeze this one replaces: the frost is already up.
  const bool frostUp = gc->ClockHeldBy(ClockHold::Freeze);
  gc->HoldClock(ClockHold::Freeze, true);
  if (!frostUp) UIGame::instance()->FreezeEffect(1, true);
  // The seconds paid for pass only while the level is played: not behind the pause popup, the
  // connectivity popup or a tutorial pointer.
  double left = ConfigStat::instance()->timePause;
  while (left > 0) {
    co_await wk::NextFrame{};
    if (!gc) co_return;
    if (gc->LevelInPlay() && !gc->isTutorial) left -= wk::Time::deltaTime;
  }
  UIGame::instance()->FreezeEffect(1, false);
  gc->HoldClock(ClockHold::Freeze, false);
}

wk::Vec2 Booster::GetPos() const { return ui::CanvasToWorld(CanvasPos()); }

wk::Vec2 Booster::CanvasPos() const { return ui::CanvasPosOf(node()); }

}  // namespace whiskers
