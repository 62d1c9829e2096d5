// The start-up loading screen, the first scene: a cat, "loading..." and a bar that fills for six
// seconds, then the screen fades to black and the main scene "Main" loads. 7.5 s with the
// defaults.
#pragma once
#include <string>

#include "engine/object.h"
#include "engine/tween.h"

namespace wk {
class Image;
class Text;
}  // namespace wk

namespace whiskers {

class SceneLoading : public wk::Component {
 public:
  // --- scene ---
  /// Black image that fades in at the end.
  wk::Image* mask = nullptr;
  /// Slides from (-1500, 0) to (0, 0); the bar's fill follows it.
  wk::Node* front = nullptr;
  wk::Text* _textLoading = nullptr;
  std::string from = "loading";
  std::string to = "loading...";
  /// Seconds of one text cycle, and of the front's slide.
  float timeText = 3;
  float timeLoadScene = 6;
  /// The loading bar's fill, 0 with the front at its start and full with it at (0, 0).
  wk::Image* barFill = nullptr;

  /// Builds the whole start-up screen on its own canvas.
  static SceneLoading* Create();

  void Start() override;
  void Update() override;
  /// The screen's own pictures go with it.
  void OnDestroy() override;

  static constexpr float kFrontStartX = -1500;
  /// Main-thread milliseconds of painting per frame while the screen shows.
  static constexpr double kWarmupBudgetMs = 1;

 private:
  wk::TweenPtr flow_;
};

}  // namespace whiskers
