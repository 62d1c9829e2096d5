/*
 * Builds the popup for a player without energy and runs its two ways out. Closing goes home
 * through the loading screen with no connectivity check. The video button passes the check, then
 * the ad's reward callback adds one energy, refreshes the timer and restarts the level. The
 * listeners live only while the popup is enabled, bound and cleared by OnEnable and OnDisable
 * through Bind.
 */
#include "game/progress/popup_out_of_energy.h"

#include "engine/log.h"
#include "engine/numbers.h"
#include "engine/ui.h"
#include "game/board/board_controller.h"
#include "game/play/game_controller.h"
#include "game/progress/level_end_popups.h"
#include "game/progress/popup_art.h"
#include "game/progress/pre_data.h"
#include "game/progress/timer.h"
#include "game/screens/loading.h"
#include "game/screens/ui_manager.h"
#include "game/screens/widgets.h"
#include "game/services/ads_manager.h"

namespace whiskers {

PopupOutOfEnergy* PopupOutOfEnergy::Create(wk::Node* canvas) {
  auto* p = MakePopupNode<PopupOutOfEnergy>(canvas);
  wk::Node* panel = p->BuildFrame({820, 940}, "Out of Lives");
  p->btnClose = ui::MakeIconButton(panel, "btnClose", ui::CloseIcon(), {375, 340}, 130, ui::colors::kRed,
                                   "PopupOutOfEnergy/btnClose");
  ui::MakeImage(panel, "heart", {0, 190}, {290, 290}, art::EmptyHeart());
  ui::MakeText(panel, "zero", "0", {0, 180}, {200, 120}, 96, ui::colors::kGrey);
  ui::MakeText(panel, "message", "No lives left!\nWatch a video for a life\nand play again.", {0, -50},
               {740, 200}, 44, ui::colors::kInk);
  p->btnWatchAds = ui::MakeButton(panel, "btnWatchAds", "    Play on", {0, -280}, {540, 160},
                                  ui::colors::kGreen, "PopupOutOfEnergy/btnWatchAds", 62);
  ui::MakeImage(p->btnWatchAds->node(), "ad", {-165, 8}, {110, 82}, art::AdIcon());
  // Set last: an OnEnable that runs while the popup is still being put together finds it false,
  // and Bind leaves the unfinished buttons alone.
  p->built_ = true;
  return p;
}

void PopupOutOfEnergy::OnEnable() { Bind(true); }
void PopupOutOfEnergy::OnDisable() { Bind(false); }

void PopupOutOfEnergy::OnClickClose() {
  Hide();
  Loading::instance()->StartLoading(
      [] {
        BoardController::instance()->DeActiveBoard();
        UIManager::instance()->Init();
      },
      nullptr);
}

void PopupOutOfEnergy::OnClickWatchAds() {
  wk::Ref<PopupOutOfEnergy> self(this);
  GameController::instance()->CheckInternet([self] {
    // The check may answer later, when the popup has been closed; no ad is started then.
    if (!self || !self->isShown()) return;
    AdsManager::ShowRewardVideo(
        [self](int) {
          // The same test again for the ad: a reward that arrives after the popup was closed
          // grants nothing and starts no level.
          if (!self || !self->node()->activeSelf()) return;
          wk::DeviceLog::Info("Show Reward Ads");
          // Saturating add: 0 becomes 1, and a value at the integer limit stays there instead of
          // wrapping. This comes before the reload, so the level restarts with the new energy
          // already stored.
          PreData::CurEnergy(wk::SatAdd(PreData::CurEnergy(), 1));
          if (Timer::isInstanceAlive()) Timer::instance()->Refresh();
          self->Hide();
          Loading::instance()->StartLoading([] { ReloadAndStart(); },
                                            [] { GameController::instance()->ChangeState(StateGame::PLAYING); });
        },
        "");
  });
}

// Safe to call repeatedly: a non-empty listener list means the buttons are bound already, so
// showing the popup twice cannot make one tap run a handler twice.
void PopupOutOfEnergy::Bind(bool bind) {
  if (!built_) return;
  if (!bind) return listeners_.Clear();
  if (!listeners_.empty()) return;
  wk::Ref<PopupOutOfEnergy> self(this);
  listeners_.Add(btnClose, [self] {
    if (self) self->OnClickClose();
  });
  listeners_.Add(btnWatchAds, [self] {
    if (self) self->OnClickWatchAds();
  });
}

}  // namespace whiskers
