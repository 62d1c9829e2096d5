// Switches between the home screen and the in-game display, keeps the coin counter (and its
// layer: popups that pay coins bring it to the top so the coins fly to a visible counter), and
// fades the screen in from black when the main scene starts.
#pragma once
#include <functional>

#include "engine/object.h"
#include "engine/singleton.h"

namespace wk {
class Image;
class Node;
class SkeletonAnimation;
class Text;
}  // namespace wk

namespace whiskers {

class Loading;
class UIGame;
class UIHome;

class UIManager : public wk::Singleton<UIManager> {
 public:
  // --- scene ---
  wk::Ref<Loading> loading;
  wk::Ref<UIGame> uiGame;
  wk::Ref<UIHome> uiHome;
  wk::Ref<wk::Text> _textCoin;
  /// The home screen's animation (tracks 0-4 loop while home is shown).
  wk::Ref<wk::SkeletonAnimation> uiHomeAnim;
  wk::Ref<wk::Node> bgGame;
  wk::Ref<wk::Node> bgHome;
  /// The coin counter's layer (a child of the canvas, among the popups).
  wk::Ref<wk::Node> cointPanel;
  /// Full-screen black image in front of everything.
  wk::Ref<wk::Image> mask;
  /// Seconds of the start-up fade from black.
  float _timeFade = 1;
  /// The coin counter's sibling index, remembered at start.
  int indexCoint = 0;

  /// Builds the screens' shared parts under `canvas`: the home backdrop (first child), the game
  /// backdrop behind the board, the coin counter (appended, so build it after the home screen
  /// and before the popups) and the black mask on its own canvas in front. Picks up the home
  /// screen, the in-game display and the curtain when they exist.
  static UIManager* Create(wk::Node* canvas);

  /// Remembers indexCoint; fades the mask from black to clear over _timeFade, then hides it.
  void Start() override;

  /// The home screen: the story on the very first start, home music, coin counter, home shown
  /// and the in-game display hidden.
  void Init();
  void ShowUIHome(bool show);
  void ShowUIGame(bool show);
  /// The counter shows CurCoin.
  void UpdateTextCoin();
  /// The same as the curtain's StartLoading.
  void FadeMask(std::function<void()> action1, std::function<void()> action2);
  /// Black image from alphaStart to alphaTarget over timeFade seconds (linear), then action.
  void FadeImage(wk::Image* img, float alphaStart, float alphaTarget, float timeFade,
                 std::function<void()> action);
  /// true: coin counter to the top layer; false: back to indexCoint.
  void ShowCoinUnder(bool isUnder);

  bool isHomeShown() const { return homeShown_; }
  bool isCoinOnTop() const { return coinOnTop_; }
  /// Times Init ran.
  int initCount() const { return initCount_; }

 private:
  // The counter is shown on the home screen, and over the game only while it is on top.
  void UpdateCoinVisibility();
  bool homeShown_ = false;
  bool coinOnTop_ = false;
  int initCount_ = 0;
};

}  // namespace whiskers
