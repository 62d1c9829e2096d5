/*
 * Offers extra play time for a video while a ring counts down. Update drains the ring and calls
 * GiveUp at zero; the no-thanks button reaches the same GiveUp after logging the loss. GiveUp
 * spends the energy and tells the lose popup whether any was taken. Revive stops the ring first,
 * then lets the ad's callback resume the level. isTrue is the switch they share: Update does
 * nothing while it is false.
 */
#include "game/progress/popup_time_up.h"

#include <cmath>

#include "engine/log.h"
#include "engine/numbers.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "game/play/game_controller.h"
#include "game/progress/level_end_popups.h"
#include "game/progress/popup_art.h"
#include "game/progress/popup_lose.h"
#include "game/progress/pre_data.h"
#include "game/screens/popup_controller.h"
#include "game/screens/widgets.h"
#include "game/services/ads_manager.h"
#include "sdk/logcat_utils.h"

namespace whiskers {

PopupTimeUp* PopupTimeUp::Create(wk::Node* canvas) {
  auto* p = MakePopupNode<PopupTimeUp>(canvas);
  // The scene value replaces the default from the class, and has to be in place before OnEnable
  // copies it into the running countdown.
  p->timeCountDown = PopupSceneValues::Get().timeUpCountDown;
  wk::Node* panel = p->BuildFrame({860, 1120}, "Time's Up!");
  const wk::Vec2 ring{0, 225};
  ui::MakeImage(panel, "ring", ring, {330, 330}, art::RingTrack());
  p->fill = ui::MakeImage(panel, "fill", ring, {330, 330}, art::RingFill());
  p->fill->fillMethod = wk::FillMethod::Radial360;
  p->fill->fillOrigin = 2;  // from the top, emptying the way a clock hand runs
  p->fill->fillClockwise = true;
  ui::MakeImage(panel, "clock", {ring.x, ring.y + 6}, {210, 210}, art::ClockFace());
  // The text is a placeholder; OnEnable writes the real number of seconds.
  p->timeLabel_ = ui::MakeText(panel, "seconds", "5", {0, 8}, {140, 90}, 64);
  p->timeLabel_->outlineColor = wk::Color::RGB(0xB9502C);
  p->timeLabel_->outlineWidth = 4;
  ui::MakeText(panel, "message", "Want 30 more seconds?", {0, -95}, {720, 130}, 46,
               ui::colors::kInk);
  p->btnRevive = ui::MakeButton(panel, "btnRevive", "    +30s", {0, -255}, {520, 160}, ui::colors::kGreen,
                                "PopupTimeUp/btnRevive", 66);
  ui::MakeImage(p->btnRevive->node(), "ad", {-150, 8}, {110, 82}, art::AdIcon());
  p->btnNoThanks = ui::MakeButton(panel, "btnNoThanks", "No, thanks", {0, -415}, {380, 120},
                                  ui::colors::kGrey, "PopupTimeUp/btnNoThanks", 48);
  p->built_ = true;
  return p;
}

void PopupTimeUp::OnEnable() {
  if (!built_) return;
  Bind(true);
  isTrue = true;
  // Every showing starts from the full time, whatever the last one left over.
  _curTime = timeCountDown;
  if (fill) fill->fillAmount = 1;
  if (timeLabel_) timeLabel_->text = std::to_string(static_cast<int>(std::ceil(timeCountDown)));
}

void PopupTimeUp::OnDisable() { Bind(false); }

// With 5 seconds offered and 1.2 gone, _curTime is 3.8, the ring stands at 0.76 and the label,
// rounded up, reads 4. Rounding up keeps the label from showing 0 while time remains.
void PopupTimeUp::Update() {
  if (!isTrue) return;
  _curTime -= wk::Time::deltaTime;
  // A duration of zero would divide by zero, so the ring is shown empty; the test below then gives
  // up on the first update.
  if (fill) fill->fillAmount = timeCountDown > 0 ? std::max(0.0f, _curTime / timeCountDown) : 0;
  if (timeLabel_) timeLabel_->text = std::to_string(static_cast<int>(std::ceil(std::max(0.0f, _curTime))));
  if (_curTime <= 0) GiveUp();
}

void PopupTimeUp::GiveUp() {
  // Cleared first, so Update cannot give up a second time and spend another energy.
  isTrue = false;
  Hide();
  const bool spent = SpendOneEnergy();
  PopupController* pc = PopupController::instance();
  // The lose popup reads this flag when it is enabled, so it has to be set before the call below
  // shows it.
  if (pc->popupLose) pc->popupLose->lostEnergy = spent;
  pc->ShowPopupLose(true);
}

void PopupTimeUp::OnClickNoThanks() {
  wk::Ref<PopupTimeUp> self(this);
  GameController::instance()->CheckInternet([self] {
    // The ring may have run out behind the connectivity popup: the loss is already counted.
    if (!self || !self->node()->activeSelf() || !self->mainGroup || !self->mainGroup->interactable) return;
    wk::DeviceLog::Info("End Fail");
    BaseService::LogcatUtils::LogEndLevel(wk::SatAdd(PreData::CurLevel(), 1), "", false);
    self->GiveUp();
  });
}

void PopupTimeUp::OnClickRevive() {
  wk::Ref<PopupTimeUp> self(this);
  GameController::instance()->CheckInternet([self] {
    if (!self || !self->node()->activeSelf() || !self->mainGroup || !self->mainGroup->interactable) return;
    // Stopped before the ad is asked for; a ring that kept running could give up, and count the
    // loss, while the video plays.
    self->isTrue = false;
    BaseService::LogcatUtils::LogEventCLickItem(PreData::CurLevel(), "Time's up", "Ads");
    AdsManager::ShowRewardVideo(
        [self](int) {
          if (!self || !self->node()->activeSelf()) return;
          self->Hide();
          GameController* gc = GameController::instance();
          // Play is resumed first, then the clock gets its 30 seconds, and only then does the
          // countdown start again, so it starts with time on it.
          gc->ChangeState(StateGame::PLAYING);
          gc->AddTimePlay(kReviveSeconds);
          gc->CountDown();
        },
        "");
  });
}

// Both buttons must exist. A non-empty listener list means they are bound already, so a repeated
// call adds no second handler.
void PopupTimeUp::Bind(bool bind) {
  if (!btnNoThanks || !btnRevive) return;
  if (!bind) return listeners_.Clear();
  if (!listeners_.empty()) return;
  wk::Ref<PopupTimeUp> self(this);
  listeners_.Add(btnNoThanks, [self] {
    if (self) self->OnClickNoThanks();
  });
  listeners_.Add(btnRevive, [self] {
    if (self) self->OnClickRevive();
  });
}

}  // namespace whiskers
