/*
 * Builds the popup for a lost level and runs its two exits, both through the connectivity check.
 * Replay hides the popup, then tests the energy: with none left it hands over to the out-of-energy
 * popup, otherwise it reloads the level behind the loading screen. Home plays an interstitial
 * first and rebuilds the home screen from its callback. Neither exit changes the energy, because
 * the loss was settled before the popup opened. OnEnable reads lostEnergy, so the opener has to
 * set that flag before showing the popup.
 */
#include "game/progress/popup_lose.h"

#include "engine/log.h"
#include "engine/ui.h"
#include "game/board/board_controller.h"
#include "game/play/game_controller.h"
#include "game/progress/level_end_popups.h"
#include "game/progress/popup_art.h"
#include "game/progress/pre_data.h"
#include "game/screens/loading.h"
#include "game/screens/popup_controller.h"
#include "game/screens/ui_manager.h"
#include "game/screens/widgets.h"
#include "game/services/ads_manager.h"
#include "sdk/logcat_utils.h"

namespace whiskers {

PopupLose* PopupLose::Create(wk::Node* canvas) {
  auto* p = MakePopupNode<PopupLose>(canvas);
  wk::Node* panel = p->BuildFrame({860, 1060}, "Level Failed");
  ui::MakeImage(panel, "cat", {-40, 170}, {300, 300}, art::CatFace(false));
  ui::MakeImage(panel, "heart", {170, 100}, {190, 190}, art::BrokenHeart());
  p->lostText_ = ui::MakeText(panel, "lost", "-1", {250, 20}, {160, 90}, 64, ui::colors::kRed);
  ui::MakeText(panel, "message", "Out of time! Try again?", {0, -60}, {720, 100}, 48, ui::colors::kInk);
  p->_btnReplay = ui::MakeButton(panel, "_btnReplay", "    Replay", {0, -210}, {520, 160},
                                 ui::colors::kGreen, "PopupLose/_btnReplay", 64);
  ui::MakeImage(p->_btnReplay->node(), "icon", {-150, 8}, {84, 84}, art::ReplayIcon());
  p->_btnHome = ui::MakeButton(panel, "_btnHome", "    Home", {0, -380}, {400, 130}, ui::colors::kBlue,
                               "PopupLose/_btnHome", 54);
  ui::MakeImage(p->_btnHome->node(), "icon", {-110, 8}, {70, 70}, art::HomeIcon());
  wk::Ref<PopupLose> self(p);
  p->_btnReplay->onClick.AddListener([self] {
    if (self) self->OnClickReplay();
  });
  p->_btnHome->onClick.AddListener([self] {
    if (self) self->OnClickHome();
  });
  return p;
}

// Presses the button by its path instead of calling OnClickHome, so the back key goes through the
// same listener as a tap.
bool PopupLose::OnBack() { return wk::UiPaths::Press("PopupLose/_btnHome"); }

void PopupLose::OnEnable() {
  if (lostText_) lostText_->node()->SetActive(lostEnergy);
}

void PopupLose::OnClickReplay() {
  wk::Ref<PopupLose> self(this);
  GameController::instance()->CheckInternet([self] {
    if (!self) return;
    // Hidden before the energy test, so the out-of-energy popup does not open on top of this one.
    self->Hide();
    wk::DeviceLog::Info("TRY AGAIN!!!");
    // With 1 energy left the level reloads and the 1 stays; with 0 this returns before any loading
    // starts.
    if (PreData::CurEnergy() <= 0) {
      PopupController::instance()->ShowPopupOutOfEnergy();
      return;
    }
    Loading::instance()->StartLoading([] { ReloadAndStart(); },
                                      [] { GameController::instance()->ChangeState(StateGame::PLAYING); });
  });
}

void PopupLose::OnClickHome() {
  wk::Ref<PopupLose> self(this);
  GameController::instance()->CheckInternet([self] {
    if (!self) return;
    // One way out: no second press while the interstitial plays.
    if (self->mainGroup) self->mainGroup->interactable = false;
    AdsManager::ShowInterAds(
        [self] {
          const int level = PreData::CurLevel();
          BaseService::LogcatUtils::LogRePlayLevel(level, PreData::GetNumberReplayLevel(level),
                                                   PreData::ID_User(), false);
          // Just the hiding depends on the popup still existing; the trip home below goes ahead
          // either way.
          if (self) self->Hide();
          Loading::instance()->StartLoading(
              [] {
                // The board is put away before the home screen is set up, both inside the loading
                // step. No finishing step is passed, so the game is not switched to PLAYING.
                BoardController::instance()->DeActiveBoard();
                UIManager::instance()->Init();
              },
              nullptr);
        },
        "", false);
  });
}

}  // namespace whiskers
