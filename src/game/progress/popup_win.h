// The level is won: coins (100, or 200 through a rewarded ad) fly into the counter, then the
// next level, the home screen with the daily reward (after the second level) or the rating
// popup (after the fifth) follows. Every level test reads CurLevel after GameWin advanced it.
#pragma once
#include <functional>

#include "engine/tween.h"
#include "game/screens/popup.h"

namespace wk {
class Button;
class Text;
}  // namespace wk

namespace whiskers {

class PopupWin : public Popup {
 public:
  static constexpr int kCoins = 100;
  static constexpr int kCoinsX2 = 200;
  /// Seconds between a button and the coin grant, so the fly-in plays first.
  static constexpr float kGrantDelay = 1.1f;
  /// CurLevel from which continue and double coins replace next (CurLevel - 1 > 1).
  static constexpr int kFirstLevelWithBonus = 3;
  /// CurLevel after which the rating popup follows.
  static constexpr int kRateLevel = 5;
  /// CurLevel after which next leads home, to the daily reward.
  static constexpr int kDailyLevel = 2;

  wk::Button* _btnContinue = nullptr;  ///< "PopupWin/_btnContinue" (OnClickNoThanks)
  wk::Button* _btnX2Bonus = nullptr;   ///< "PopupWin/_btnX2Bonus" (OnClickX2Reward)
  wk::Button* _btnNext = nullptr;      ///< "PopupWin/_btnNext" (OnClickNextLevel)

  /// Makes the popup under `canvas`, hidden, its buttons bound.
  static PopupWin* Create(wk::Node* canvas);

  /// When shown: continue and double coins from level index 3, else next only.
  void OnEnable() override;
  /// The back key goes on, as Next or Continue (whichever the popup shows) does.
  bool OnBack() override;

  /// Gated: interstitial, then 100 coins.
  void OnClickNoThanks();
  /// Gated: rewarded ad; its callback, whatever its code, gives 200 coins.
  void OnClickX2Reward();
  /// Gated: 100 coins, then the next level, or home after the second level.
  void OnClickNextLevel();

  /// The coin counter back in place; curtain into the next level.
  void LoadNextLevel();
  /// The coin counter back in place; curtain to the home screen, then the daily reward.
  void LoadHome();

 private:
  /// Controls off, the fly-in, and after 1.1 s the grant and what follows.
  void CollectSequence(int amount);
  void StartFlyIn();
  void SetInteractable(bool on);
  wk::Text* rewardText_ = nullptr;
  wk::TweenPtr pending_;
};

}  // namespace whiskers
