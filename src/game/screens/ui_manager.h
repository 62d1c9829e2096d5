// Switches between the home screen and the in-game display and keeps the coin counter.
//
// First, thin form: it switches the in-game display that exists (UIGame) and records the home
// screen's state; the home screen, the coin counter panel and the start-up fade come with the
// screens.
#pragma once
#include <functional>

#include "engine/singleton.h"

namespace wk {
class Image;
}

namespace whiskers {

class UIManager : public wk::Singleton<UIManager> {
 public:
  /// Seconds of the start-up fade from black.
  float _timeFade = 1;

  /// The home screen: the story on the very first start, home music, coin counter, home shown
  /// and the in-game display hidden.
  void Init();
  void ShowUIHome(bool show);
  void ShowUIGame(bool show);
  void UpdateTextCoin();
  /// The same as the curtain's StartLoading.
  void FadeMask(std::function<void()> action1, std::function<void()> action2);
  /// Black image from alphaStart to alphaTarget over timeFade seconds, then action.
  void FadeImage(wk::Image* img, float alphaStart, float alphaTarget, float timeFade,
                 std::function<void()> action);
  /// true: coin counter to the top layer; false: back to its place.
  void ShowCoinUnder(bool isUnder);

  bool isHomeShown() const { return homeShown_; }
  bool isCoinOnTop() const { return coinOnTop_; }
  /// Times Init ran.
  int initCount() const { return initCount_; }

 private:
  bool homeShown_ = false;
  bool coinOnTop_ = false;
  int initCount_ = 0;
};

}  // namespace whiskers
