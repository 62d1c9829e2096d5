// The booster bar's owner: locks and counts at level starts, the unlock schedule, and the claim
// presentation that unlocks a booster on its level (mask, light rays, big icon, claim button),
// which then hands over to the tutorial pointer.
#pragma once
#include <array>

#include "engine/graphics.h"
#include "engine/singleton.h"
#include "engine/tween.h"

namespace wk {
class Button;
class Image;
class Node;
class Text;
}  // namespace wk

namespace whiskers {

class Booster;

class BoosterManager : public wk::Singleton<BoosterManager> {
 public:
  /// Level index at which slot k is introduced.
  static constexpr std::array<int, 4> kUnlockLevel = {2, 5, 8, 11};

  // --- scene ---
  /// The bar's buttons in slot order (ADDTIME, SHRINK, MAGIC, FREEZE).
  std::array<Booster*, 4> arrBoosters{};
  /// The claim icon of each slot.
  std::array<wk::TexturePtr, 4> arrSpriteBooster{};
  /// "BoosterManager/btnClaim".
  wk::Button* btnClaim = nullptr;
  wk::Image* uiBtnClaim = nullptr;
  /// Darkening layer behind the presentation.
  wk::Image* mask = nullptr;
  /// The large booster icon.
  wk::Image* icon = nullptr;
  /// Light rays behind the icon (a spinning ray image on the canvas, so it sits above the mask).
  wk::Image* effectLight = nullptr;
  /// Seconds of the mask fade and of the icon's growth.
  float time = 0.5f;
  int indexBoosterSelected = 0;
  int idSibling = 0;
  /// Read by nothing; kept as scene values.
  wk::Ease easing = wk::Ease::Linear;
  float targetLightScale = 1.5f;

  /// Makes the manager, its four bar buttons under `bar` and the claim overlay under `overlay`.
  static BoosterManager* Create(wk::Node* bar, wk::Node* overlay);

  /// Per booster: unlocked -> CheckUnlock(true) and CheckShowTurn(); else CheckUnlock(false).
  void CheckUnlockBoosters();
  /// On a level of the schedule whose slot is still locked: the claim presentation.
  void ShowBooster();
  void ShowTutorClaimBooster(int newIndex);
  void HideTutorClaimBooster();
  /// The claim button: UnlockBooster, then HideTutorClaimBooster.
  void OnClickClaim();
  /// Stores the unlock flag of the current level's slot (if the level is in the schedule).
  void UnlockBooster();
  void UpdateIconBooster(const wk::TexturePtr& sprite);
  /// arrBoosters[index], or null outside 0..3.
  Booster* GetBoosterIndex(int index) const;
  /// Slot introduced at level index `level`, or -1.
  static int SlotForLevel(int level);

  /// The presentation is on screen (from ShowTutorClaimBooster until the icon reached its button).
  bool isClaiming() const { return claiming_; }

 private:
  bool claiming_ = false;
  wk::TweenPtr lightSpin_;
  /// "New booster!" and what it does, above and below the icon (not scaled with it).
  wk::Text* claimTitle_ = nullptr;
  wk::Text* claimLine_ = nullptr;
};

}  // namespace whiskers
