// The home screen: the big play button with the level to play, the energy display, the daily
// reward button with its badge while today's gift is unclaimed, and the settings button. Every
// button goes through the connectivity gate.
#pragma once
#include "engine/singleton.h"

namespace wk {
class Button;
class Node;
class SkeletonAnimation;
class Text;
}  // namespace wk

namespace whiskers {

class UIHome : public wk::Singleton<UIHome> {
 public:
  // --- scene ---
  wk::Text* _textLevel = nullptr;
  wk::Button* _btnPlay = nullptr;         ///< "UIHome/_btnPlay"
  wk::Button* _btnSetting = nullptr;      ///< "UIHome/_btnSetting"
  wk::Button* _btnDailyReward = nullptr;  ///< "UIHome/_btnDailyReward"
  /// Badge shown while today's daily reward is unclaimed.
  wk::Node* noticeClaim = nullptr;
  /// The home scene's skeleton animation (cats on a cushion, a fish bowl).
  wk::SkeletonAnimation* homeAnim = nullptr;

  /// Builds the home screen under `canvas` (a child whose activity Show switches), with the
  /// energy display and its Timer. Starts hidden.
  static UIHome* Create(wk::Node* canvas);

  /// Binds the three buttons (once; Create already does).
  void Start() override;
  /// When shown: the level text, CheckClaimed, and CurLevel to the device log.
  void OnEnable() override;
  /// When the app resumes: CheckClaimed.
  void OnApplicationPause(bool paused) override;

  void Show(bool show);
  bool isShown() const;
  /// "Level " + (CurLevel + 1).
  void UpdateTextLevel();
  /// ResetReward, then the badge exactly while today's gift is unclaimed.
  void CheckClaimed();
  /// The last claim ("TimeGetReward") was made on today's calendar date.
  bool HasClaimedToday();
  void ShowNoticeClaim(bool show);
  /// A new cycle after the seventh claim: on a later calendar day, "RewardDay" and "DayClaimed"
  /// go back to 0.
  void ResetReward();
  /// The curtain into the level CurLevel: home off, in-game display on, GameStart, gameplay
  /// music, booster locks; then PLAYING and the booster claim.
  void LoadGame();

  void OnClickPlay();
  void OnClickSetting();
  void OnClickDailyReward();

 private:
  void Bind();
  bool built_ = false;
  bool bound_ = false;
};

}  // namespace whiskers
