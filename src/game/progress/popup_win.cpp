/*
 * Builds the win popup and turns its reward into stored coins and the next screen. Up to level 2
 * it shows a single Next button; from level 3 it offers Continue after an interstitial or a larger
 * reward for a video. Each path starts the coin fly-in, waits kGrantDelay, adds the coins and
 * hides the popup, then moves on to the next level, the rating popup or the home screen with the
 * daily calendar. The delayed step is kept in pending_, so at most one grant is waiting at a time.
 */
#include "game/progress/popup_win.h"

#include "engine/numbers.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "game/board/board_controller.h"
#include "game/play/booster_manager.h"
#include "game/play/game_controller.h"
#include "game/progress/collect_coin.h"
#include "game/progress/level_end_popups.h"
#include "game/progress/popup_art.h"
#include "game/progress/pre_data.h"
#include "game/screens/loading.h"
#include "game/screens/popup_controller.h"
#include "game/screens/ui_manager.h"
#include "game/screens/widgets.h"
#include "game/services/popup_rate_us.h"
#include "game/services/ads_manager.h"

namespace whiskers {
namespace {

void GrantCoins(int amount) {
  // A balance at the limit stays there: a win must never wrap it negative.
  PreData::CurCoin(wk::SatAdd(PreData::CurCoin(), amount));
  UIManager::instance()->UpdateTextCoin();
}

}  // namespace

PopupWin* PopupWin::Create(wk::Node* canvas) {
  auto* p = MakePopupNode<PopupWin>(canvas);
  wk::Node* panel = p->BuildFrame({880, 1080}, "Well Done!");
  wk::Image* rays = ui::MakeImage(panel, "rays", {0, 230}, {620, 620}, art::RaysTexture());
  // One full turn in 12 seconds is 30 degrees a second. Linear easing keeps the speed even where
  // one loop meets the next, and -1 repeats it without end.
  wk::DOLocalRotate(rays->node(), -360, 12, wk::RotateMode::FastBeyond360)
      ->SetEase(wk::Ease::Linear)
      ->SetLoops(-1);
  ui::MakeImage(panel, "star0", {-200, 300}, {150, 150}, ui::StarTexture(true))->node()->localRotation = 14;
  ui::MakeImage(panel, "star1", {0, 350}, {190, 190}, ui::StarTexture(true));
  ui::MakeImage(panel, "star2", {200, 300}, {150, 150}, ui::StarTexture(true))->node()->localRotation = -14;
  ui::MakeImage(panel, "cat", {0, 130}, {250, 250}, art::CatFace(true));
  wk::Image* plate = ui::MakeImage(panel, "reward", {0, -40}, {380, 110}, ui::ButtonTexture(wk::Color::RGB(0xE9C9A0)));
  ui::MakeImage(plate->node(), "coin", {-110, 4}, {84, 84}, ui::CoinTexture());
  p->rewardText_ = ui::MakeText(plate->node(), "amount", "+100", {40, 8}, {220, 90}, 62);
  p->rewardText_->outlineColor = wk::Color::RGB(0xB9502C);
  p->rewardText_->outlineWidth = 4;

  p->_btnX2Bonus = ui::MakeButton(panel, "_btnX2Bonus", "    x2 Coins", {0, -210}, {560, 160},
                                  ui::colors::kOrange, "PopupWin/_btnX2Bonus", 62);
  ui::MakeImage(p->_btnX2Bonus->node(), "ad", {-175, 8}, {110, 82}, art::AdIcon());
  p->_btnContinue = ui::MakeButton(panel, "_btnContinue", "Continue", {0, -380}, {400, 130},
                                   ui::colors::kBlue, "PopupWin/_btnContinue", 54);
  // Overlaps the place of the two buttons above, which works because OnEnable shows either that
  // pair or this one.
  p->_btnNext = ui::MakeButton(panel, "_btnNext", "Next", {0, -290}, {520, 170}, ui::colors::kGreen,
                               "PopupWin/_btnNext", 72);
  wk::Ref<PopupWin> self(p);
  p->_btnContinue->onClick.AddListener([self] {
    if (self) self->OnClickNoThanks();
  });
  p->_btnX2Bonus->onClick.AddListener([self] {
    if (self) self->OnClickX2Reward();
  });
  p->_btnNext->onClick.AddListener([self] {
    if (self) self->OnClickNextLevel();
  });
  return p;
}

void PopupWin::OnEnable() {
  if (!_btnNext) return;  // still being made
  // Level 2 gives Next alone; level 3 gives Continue and x2 Coins.
  const bool bonus = PreData::CurLevel() > 2;  // index - 1 > 1, without wrapping at the limit
  _btnContinue->node()->SetActive(bonus);
  _btnX2Bonus->node()->SetActive(bonus);
  _btnNext->node()->SetActive(!bonus);
  if (rewardText_) rewardText_->text = "+" + std::to_string(kCoins);
}

// Presses whichever of the two plain buttons is visible. The x2 button is left out, so the back
// key does not start a reward video. With neither visible the key is reported as not handled.
bool PopupWin::OnBack() {
  for (const char* path : {"PopupWin/_btnNext", "PopupWin/_btnContinue"})
    if (wk::Node* b = wk::UiPaths::Find(path); b && b->activeInHierarchy()) return wk::UiPaths::Press(path);
  return false;
}

void PopupWin::SetInteractable(bool on) {
  if (mainGroup) mainGroup->interactable = on;
}

void PopupWin::StartFlyIn() {
  // The coins start from the panel when there is one, otherwise from the popup's own node.
  const wk::Vec3 at = main ? main->position() : node()->position();
  CollectCoin::instance()->SpawnCoin(at.xy());
}

void PopupWin::OnClickNoThanks() {
  wk::Ref<PopupWin> self(this);
  GameController::instance()->CheckInternet([self] {
    if (!self || !self->isShown()) return;
    // Locked before the ad, so a second tap cannot start another interstitial or collect twice.
    self->SetInteractable(false);
    AdsManager::ShowInterAds(
        [self] {
          if (self) self->CollectSequence(kCoins);
        },
        "", false);
  });
}

void PopupWin::OnClickX2Reward() {
  wk::Ref<PopupWin> self(this);
  GameController::instance()->CheckInternet([self] {
    if (!self || !self->isShown()) return;
    // The buttons are not locked here; CollectSequence locks them once the reward arrives. Until
    // then the player can still choose Continue.
    AdsManager::ShowRewardVideo(
        [self](int) {
          if (self && self->node()->activeSelf()) self->CollectSequence(kCoinsX2);
        },
        "");
  });
}

// Shared end of Continue and x2. It shows the amount being paid, starts the fly-in and pays after
// the delay. The rating popup is slipped in only at kRateLevel and only when it exists; otherwise
// the next level loads directly.
void PopupWin::CollectSequence(int amount) {
  SetInteractable(false);
  if (rewardText_) rewardText_->text = "+" + std::to_string(amount);
  StartFlyIn();
  wk::Ref<PopupWin> self(this);
  // A waiting step from an earlier call is dropped, so two grants cannot both run.
  if (pending_) pending_->Kill();
  PopupRateUs* rate = PreData::CurLevel() == kRateLevel ? PopupController::instance()->PURateUs() : nullptr;
  if (rate) {
    // Handed over before the rating popup is shown: from here on, loading the next level is that
    // popup's job, not this one's.
    rate->AsignAction([self] {
      if (self) self->LoadNextLevel();
    });
    pending_ = wk::DelayedCall(kGrantDelay, [self, amount] {
      if (!self) return;
      // The coins are added when the hiding has finished. The callback holds just the amount, so
      // it does not need the popup any more.
      self->Hide([amount] { GrantCoins(amount); });
      // The counter was raised for the win popup's coins; the rating popup's dim must cover it.
      UIManager::instance()->ShowCoinUnder(false);
      PopupController::instance()->ShowPopUpRateUs();
    });
  } else {
    pending_ = wk::DelayedCall(kGrantDelay, [self, amount] {
      if (!self) return;
      // Here the coins are added before hiding, so the balance is already up to date when the next
      // level starts to load.
      GrantCoins(amount);
      self->Hide([self] {
        if (self) self->LoadNextLevel();
      });
    });
  }
  // Ties the delayed call to this popup, so it does not outlive it.
  pending_->SetLink(this);
}

void PopupWin::OnClickNextLevel() {
  wk::Ref<PopupWin> self(this);
  GameController::instance()->CheckInternet([self] {
    if (!self || !self->isShown()) return;
    self->SetInteractable(false);
    // Read now and carried through the delay and the hiding, so the choice of screen below rests
    // on the level that was just won.
    const int level = PreData::CurLevel();
    self->StartFlyIn();
    if (self->pending_) self->pending_->Kill();
    self->pending_ = wk::DelayedCall(kGrantDelay, [self, level] {
      if (!self) return;
      GrantCoins(kCoins);
      self->Hide([self, level] {
        if (!self) return;
        // Winning kDailyLevel goes home, where the daily calendar opens; other levels lead
        // straight on.
        if (level == kDailyLevel)
          self->LoadHome();
        else
          self->LoadNextLevel();
      });
    });
    self->pending_->SetLink(self.get());
  });
}

void PopupWin::LoadNextLevel() {
  // The counter was raised above the win popup and goes back to its layer before the loading
  // screen starts.
  UIManager::instance()->ShowCoinUnder(false);
  Loading::instance()->StartLoading(
      [] {
        // The finished board is put away before the next one is loaded. The boosters are checked
        // and shown in the finishing step, once the game is in PLAYING.
        BoardController::instance()->DeActiveBoard();
        ReloadAndStart();
      },
      [] {
        GameController::instance()->ChangeState(StateGame::PLAYING);
        BoosterManager::instance()->CheckUnlockBoosters();
        BoosterManager::instance()->ShowBooster();
      });
}

void PopupWin::LoadHome() {
  UIManager::instance()->ShowCoinUnder(false);
  Loading::instance()->StartLoading(
      [] {
        BoardController::instance()->DeActiveBoard();
        UIManager::instance()->Init();
      },
      [] { PopupController::instance()->ShowPopupDaily(); });
}

}  // namespace whiskers
