/*
 * Builds the popup that offers a life for a rewarded video and handles its two buttons. Create
 * lays out the frame and then sets built_; OnEnable and OnDisable attach and release the click
 * listeners through Bind. A click on the ad button passes the connectivity check, then the ad,
 * then Hide, and the opener's action runs last.
 */
#include "game/progress/popup_add_energy.h"

#include "engine/log.h"
#include "engine/ui.h"
#include "game/play/game_controller.h"
#include "game/progress/popup_art.h"
#include "game/screens/widgets.h"
#include "game/services/ads_manager.h"

namespace whiskers {

PopupAddEnergy* PopupAddEnergy::Create(wk::Node* canvas) {
  auto* p = MakePopupNode<PopupAddEnergy>(canvas);
  wk::Node* panel = p->BuildFrame({820, 900}, "More Lives");
  p->btnClose = ui::MakeIconButton(panel, "btnClose", ui::CloseIcon(), {375, 320}, 130, ui::colors::kRed,
                                   "PopupAddEnergy/btnClose");
  ui::MakeImage(panel, "heart", {0, 170}, {300, 300}, art::HeartPlus());
  ui::MakeText(panel, "message", "Watch a short video\nto get one life.", {0, -60}, {700, 150}, 48,
               ui::colors::kInk);
  p->btnWatchAds = ui::MakeButton(panel, "btnWatchAds", "    +1 Life", {0, -260}, {540, 160},
                                  ui::colors::kGreen, "PopupAddEnergy/btnWatchAds", 62);
  ui::MakeImage(p->btnWatchAds->node(), "ad", {-165, 8}, {110, 82}, art::AdIcon());
  p->built_ = true;
  return p;
}

void PopupAddEnergy::OnEnable() { Bind(true); }
void PopupAddEnergy::OnDisable() { Bind(false); }

void PopupAddEnergy::OnClickClose() { Hide(); }

void PopupAddEnergy::OnClickWatchAds() {
  wk::Ref<PopupAddEnergy> self(this);
  GameController::instance()->CheckInternet([self] {
    // The check answers through a callback, and the popup may have been closed or destroyed by
    // then.
    if (!self || !self->isShown()) return;
    AdsManager::ShowRewardVideo(
        [self](int) {
          if (!self || !self->node()->activeSelf()) return;
          wk::DeviceLog::Info("Show Reward Ads");
          // The action of this showing, even if the popup is opened again before it has hidden.
          self->Hide([action = self->OnWatchAdsComplete] {
            if (action) action();
          });
        },
        "");
  });
}

void PopupAddEnergy::Bind(bool bind) {
  // Until Create has made the buttons their pointers are null, so an earlier enable or disable
  // does nothing.
  if (!built_) return;
  if (!bind) return listeners_.Clear();
  // Binding twice would run each click twice.
  if (!listeners_.empty()) return;
  wk::Ref<PopupAddEnergy> self(this);
  listeners_.Add(btnClose, [self] {
    if (self) self->OnClickClose();
  });
  listeners_.Add(btnWatchAds, [self] {
    if (self) self->OnClickWatchAds();
  });
}

}  // namespace whiskers
