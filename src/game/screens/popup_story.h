// The story shown on the very first start: a short illustrated tale of the town's cats over the
// home screen. A skip button fades in after 3 s and blinks; skipping leads straight into the
// first level through the curtain.
#pragma once
#include <array>

#include "engine/object.h"

namespace wk {
class Button;
class CanvasGroup;
class Image;
class SkeletonAnimation;
class Text;
}  // namespace wk

namespace whiskers {

class CatPuppet;

class PopupStory : public wk::Component {
 public:
  // --- scene ---
  /// Fades the whole story.
  wk::CanvasGroup* main = nullptr;
  wk::Button* btnSkip = nullptr;  ///< "PopupStory/btnSkip"
  wk::Image* uiBtnSkip = nullptr;
  /// The whole story picture ("PopupStory/btnTale"): once the tale has ended, a tap on it
  /// presses skip. Made with the tale on the first show.
  wk::Button* btnTale = nullptr;
  /// The story animation; its state "Story" plays the tale once and holds the last picture.
  wk::SkeletonAnimation* animator = nullptr;

  /// Seconds of the tale.
  static constexpr float kStoryLength = 10.5f;
  /// Seconds before the skip button starts to fade in.
  static constexpr float kSkipDelay = 3;
  /// The skip button blinks between this opacity and full.
  static constexpr float kSkipBlinkLow = 0.5f;

  /// Makes the story under `canvas` (its node is the one shown and hidden), hidden.
  static PopupStory* Create(wk::Node* canvas);

  /// Shows the story from its start, plays "Story" and ShowSkip.
  void ShowStory();
  /// The skip picture white and clear; after 3 s it fades in over 1 s, then blinks between half
  /// and full opacity for ever (its label stays opaque).
  void ShowSkip();
  /// Skip: button off; 1 s later the story fades out over 1 s and hides; the tale freezes; the
  /// curtain leads into the level.
  void OnClickBtnSkip();

  bool isShown() const;
  /// The tale has played to its end (its last picture holds).
  bool taleEnded() const;

  /// Plays the tale; the back key skips once the skip button shows.
  void Update() override;

 private:
  void Pose(float t);
  /// The pictures, captions and cats, made on the first show.
  void BuildTale();
  /// Lets them go once the story has faded out (a later show builds them again).
  void DropTale();
  wk::Node* tale_ = nullptr;
  std::array<wk::Text*, 3> captions_{};
  std::array<CatPuppet*, 3> cats_{};
  wk::Text* skipLabel_ = nullptr;
  wk::Node* sky_ = nullptr;
  int phase_ = -1;
  int skipId_ = 0;
};

}  // namespace whiskers
