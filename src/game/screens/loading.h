// The loading curtain that covers every change of screen: StartLoading(first, second) slides the
// curtain in, runs `first` while the screen is covered, slides it out and runs `second`. A cat
// of a random colour plays on it, "loading..." cycles under it and the cloth's pattern drifts.
//
// A curtain the scene did not build (no panel) has nothing to slide: it runs both actions at
// once, in order.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/singleton.h"
#include "engine/tween.h"

namespace wk {
class Image;
class SkeletonAnimation;
class Text;
}  // namespace wk

namespace whiskers {

class Loading : public wk::Singleton<Loading> {
 public:
  // --- scene ---
  /// The sliding panel.
  wk::Node* rect = nullptr;
  wk::SkeletonAnimation* catAnim = nullptr;
  wk::Text* textLoading = nullptr;
  /// Takes every press while the curtain runs.
  wk::Image* mask = nullptr;
  /// Skins to draw the cat from (the first three are used).
  std::vector<std::string> listAnimCat;
  std::vector<std::string> animationName;
  /// Off-screen rest of the panel, canvas units.
  wk::Vec2 initPos{0, 2100};
  /// Seconds of each slide (real time, so a stopped game clock cannot hold the curtain).
  float duration = 1;
  wk::Ease easing = wk::Ease::Linear;
  /// Seconds between covering the screen and running `first`.
  float delay = 0;
  /// The drifting pattern on the cloth and its speed in texture units per second.
  wk::Image* bg_scrolling = nullptr;
  float x = 0;
  float y = 0;
  bool isLoading = false;

  /// Builds the curtain on its own canvas in front of every screen, idle.
  static Loading* Create(wk::Node* parent = nullptr);

  /// Either action may be empty. Started again while it runs, the panel jumps back to initPos
  /// and the run starts over: the earlier run's second action is dropped; a first action already
  /// waiting out `delay` still runs.
  void StartLoading(std::function<void()> action1, std::function<void()> action2);

  /// Drifts the pattern while loading.
  void Update() override;

  /// Curtain runs started.
  int runCount() const { return runCount_; }
  /// The node StartLoading shows and hides (mask and panel).
  wk::Node* curtain() const { return root_; }

 private:
  void Arrived(std::function<void()> first, std::function<void()> second);
  wk::Node* root_ = nullptr;
  wk::TweenPtr textCycle_;
  int runCount_ = 0;
};

}  // namespace whiskers
