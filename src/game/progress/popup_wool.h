// The wool box: a cat that reaches a wool ball pauses the level and this box opens. A rewarded ad
// opens the ball: it unravels, one of seven gifts is drawn by weight, pops up and is granted
// (coins fly to the counter, booster turns fly to their button), and the level plays on.
// "No, thanks" closes it with nothing granted.
//
// Stable names: "PopupWool/btnOpen", "PopupWool/btnNoThanks", "PopupWool/woolAnim", the gift
// "PopupWool/reward" with "PopupWool/textQuantity".
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/skeleton.h"
#include "engine/ui.h"
#include "game/progress/reward.h"
#include "game/screens/popup.h"

namespace wk {
class Button;
class Image;
class Text;
}  // namespace wk

namespace whiskers {

class SparkleBurst;

class PopupWool : public Popup {
 public:
  /// The ball: "idle" (a slow wobble, looping) and "open" (it shakes, squashes and bursts).
  wk::SkeletonAnimation* woolAnim = nullptr;
  /// The burst played when the ball opens.
  SparkleBurst* effectOpen = nullptr;
  /// The running "open".
  wk::TrackEntryPtr trackEntry;
  wk::Button* btnNoThanks = nullptr;
  wk::Button* btnOpen = nullptr;
  /// The gift display that pops up.
  wk::Node* reward = nullptr;
  wk::Image* rewardIcon = nullptr;
  wk::Text* textQuantity = nullptr;
  /// Weights of the gifts, by index; the same length as `rewards`.
  std::vector<float> probabilities{0.55f, 0.25f, 0.12f, 0.02f, 0.02f, 0.02f, 0.02f};
  std::vector<Reward> rewards;

  /// Seconds of the ball's animations.
  static constexpr float kIdleTime = 2.0f;
  static constexpr float kOpenTime = 1.2f;

  /// The box under `canvas`, hidden.
  static PopupWool* Create(wk::Node* canvas, std::vector<Reward> gifts, std::vector<float> weights);

  /// The ball fades in, then the popup slides in. Asked again while the box is up (a second cat
  /// on wool), the second box opens once the first has closed.
  void Show() override;
  /// "idle" in a loop; both buttons bound (unbound when hidden).
  void OnEnable() override;
  void OnDisable() override;

  /// The first index whose running total of weights reaches sum x r, r uniform in [0, 1]; -1 for
  /// an empty list.
  static int GetRandomItemIndex(const std::vector<float>& probs);
  /// The same walk for a given r (0 and 1 included).
  static int GetRandomItemIndex(const std::vector<float>& probs, float r);

  /// Draws a gift and shows it; an index of -1 closes the box with nothing granted.
  void GetReward();
  /// Icon at natural size, "+" and the quantity.
  void UpdateReward(int index);
  /// Pops the display up at the centre; 1 s later runs `action`.
  void ShowReward(std::function<void()> action);
  /// Grants gift `index`, shrinks the display away over 1 s, then closes the box and plays on.
  void CheckTypeReward(int index);
  /// The display from the centre to `target` over `duration` (out-sine), then `action`.
  void MoveReward(wk::Node* target, float duration, std::function<void()> action);
  /// The ball's alpha from alphaStart to alphaTarget over 1 s.
  void FadeWool(float alphaStart, float alphaTarget);
  wk::TrackEntryPtr PlayAnimWool(const std::string& nameAnim, bool isLoop);

  /// Hide; PLAYING once hidden; the ball fades out meanwhile.
  void OnClickNoThanks();
  /// Gated: the click event "wool"/"ads", the rewarded ad; its callback opens the ball.
  void OnClickOpen();

  /// The box paused a level in play: its last close plays on (or wins, if the last cat left).
  void HoldLevel() { holdsLevel_ = true; }

  /// The ad has answered and the ball is opening or its gift is being given.
  bool isOpening() const { return opening_; }

 private:
  void Bind(bool bind);
  /// After the ad: "open", content faded out, the burst.
  void OpenBall();
  /// Hide, then the next box a second cat is waiting for, or PLAYING if a box held the level.
  void Close();
  void ShowCoinCounterFor(float seconds);
  wk::ButtonListeners listeners_;
  wk::Image* rewardGlow_ = nullptr;
  bool built_ = false;
  bool opening_ = false;
  int waiting_ = 0;
  bool holdsLevel_ = false;
};

}  // namespace whiskers
