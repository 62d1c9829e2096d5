// The banner that opens every fifth level: strips slide in, "WARNING!!!" is typed and blinks,
// then it fades out. While it is up the play clock is held; when it has gone the clock runs and
// cats take taps again (it clears the controller's hard-level flag).
#pragma once
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/singleton.h"

namespace wk {
class CanvasGroup;
class Image;
class Node;
class Text;
}  // namespace wk

namespace whiskers {

class PopupWarning : public wk::Singleton<PopupWarning> {
 public:
  // --- scene ---
  wk::CanvasGroup* mainGroup = nullptr;
  /// Blinking warning picture.
  wk::Image* warning = nullptr;
  /// An icon whose tweens are stopped on show.
  wk::Image* icon = nullptr;
  wk::Text* warningText = nullptr;
  std::string warningMessage = "WARNING!!!";
  /// Seconds of the fades and of each strip's slide.
  float timeShow = 0.3f;
  std::vector<wk::Node*> arrBanner;
  std::vector<wk::Vec2> arrStartPos;
  std::vector<wk::Vec2> arrEndPos;

  /// Makes the banner under a canvas node (its own canvas in front when null), hidden.
  static PopupWarning* Create(wk::Node* canvasParent);

  /// Holds the clock and plays the banner (about 3.6 s), then Hide.
  void Show();
  /// Fades out; then hides, releases the clock and clears the hard-level flag.
  void Hide();
  bool isShown() const;

 private:
  // The node shown and hidden: the component's own (it registered while active).
  wk::Node* root_ = nullptr;
};

}  // namespace whiskers
