/*
 * Builds the pause popup and runs its three exits. Close returns to play directly, with no
 * connectivity check. Replay passes the check and reloads the level at no cost. Home passes the
 * check, shows an interstitial, and from the ad's callback reports the level as lost, spends one
 * energy and loads the home screen. The cost line is rewritten each time the popup is enabled, so
 * it follows the energy state of that moment.
 */
#include "game/progress/popup_pause.h"

#include "engine/log.h"
#include "engine/ui.h"
#include "game/board/board_controller.h"
#include "game/play/game_controller.h"
#include "game/progress/level_end_popups.h"
#include "game/progress/popup_art.h"
#include "game/progress/pre_data.h"
#include "game/screens/loading.h"
#include "game/screens/ui_manager.h"
#include "game/screens/widgets.h"
#include "game/services/ads_manager.h"
#include "sdk/logcat_utils.h"

namespace whiskers {

PopupPause* PopupPause::Create(wk::Node* canvas) {
  auto* p = MakePopupNode<PopupPause>(canvas);
  wk::Node* panel = p->BuildFrame({820, 860}, "Paused");
  p->_btnClose = ui::MakeIconButton(panel, "_btnClose", ui::CloseIcon(), {375, 300}, 130, ui::colors::kRed,
                                    "PopupPause/_btnClose");
  ui::MakeText(panel, "message", "Take a breather.\nThe clock waits for you.", {0, 170}, {700, 160}, 46,
               ui::colors::kInk);
  p->_btnReplay = ui::MakeButton(panel, "_btnReplay", "    Replay", {0, -30}, {520, 160}, ui::colors::kGreen,
                                 "PopupPause/_btnReplay", 64);
  ui::MakeImage(p->_btnReplay->node(), "icon", {-150, 8}, {84, 84}, art::ReplayIcon());
  p->_btnHome = ui::MakeButton(panel, "_btnHome", "    Home", {0, -220}, {520, 160}, ui::colors::kBlue,
                               "PopupPause/_btnHome", 64);
  ui::MakeImage(p->_btnHome->node(), "icon", {-130, 8}, {84, 84}, art::HomeIcon());
  // Made empty; OnEnable picks the wording.
  p->costText_ = ui::MakeText(panel, "cost", "", {0, -340}, {640, 70}, 36, ui::colors::kGrey);
  wk::Ref<PopupPause> self(p);
  p->_btnClose->onClick.AddListener([self] {
    if (self) self->OnClickClose();
  });
  p->_btnHome->onClick.AddListener([self] {
    if (self) self->OnClickHome();
  });
  p->_btnReplay->onClick.AddListener([self] {
    if (self) self->OnClickReplay();
  });
  return p;
}

void PopupPause::OnEnable() {
  if (!costText_) return;
  // The free period is tested first, so a player at 0 energy during one still reads that lives are
  // free. With 3 energy and no free period the line warns of the cost.
  if (FreeEnergyRunning())
    costText_->text = "Lives are free right now";
  else if (PreData::CurEnergy() <= 0)
    costText_->text = "";  // nothing left to lose
  else
    costText_->text = "Going home costs one life";
}

void PopupPause::OnClickClose() {
  Hide();
  GameController* gc = GameController::instance();
  // PLAYING is restored before the win test, so GameWin is called on a running game rather than a
  // paused one.
  gc->ChangeState(StateGame::PLAYING);
  // A cat that was already running off finished while the game stood paused.
  if (BoardController::instance()->countWorm == 0) gc->GameWin();
}

void PopupPause::OnClickHome() {
  wk::Ref<PopupPause> self(this);
  GameController::instance()->CheckInternet([self] {
    if (!self) return;
    // The buttons go dead before the ad starts; a second tap would otherwise queue another exit,
    // with its own events and its own energy.
    if (self->mainGroup) self->mainGroup->interactable = false;
    AdsManager::ShowInterAds(
        [self] {
          wk::DeviceLog::Info("End Fail");
          // Read once so that both events carry the same level number.
          const int level = PreData::CurLevel();
          BaseService::LogcatUtils::LogEndLevel(level, "", false);
          BaseService::LogcatUtils::LogRePlayLevel(level, PreData::GetNumberReplayLevel(level),
                                                   PreData::ID_User(), false);
          // The popup may be gone when the ad ends. Only hiding it depends on that: the energy is
          // still spent and the home screen still loads.
          if (self) self->Hide();
          // Spent in the ad's callback and not at the tap, so a tap stopped by the connectivity
          // check costs nothing. The result is not needed, since no lose popup follows here.
          SpendOneEnergy();
          Loading::instance()->StartLoading(
              [] {
                BoardController::instance()->DeActiveBoard();
                UIManager::instance()->Init();
              },
              nullptr);
        },
        "", false);
  });
}

// Unlike the lose popup's replay, this one reloads even at 0 energy. No ad is shown and no
// level-end event is logged.
void PopupPause::OnClickReplay() {
  wk::Ref<PopupPause> self(this);
  GameController::instance()->CheckInternet([self] {
    if (!self) return;
    self->Hide();
    Loading::instance()->StartLoading([] { ReloadAndStart(); },
                                      [] { GameController::instance()->ChangeState(StateGame::PLAYING); });
  });
}

}  // namespace whiskers
