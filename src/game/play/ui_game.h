// The in-game display shown over the board while a level is played: level number, play clock
// with its low-time warning, the freeze overlay, the floating texts of time gained and lost, the
// pause and skip buttons, and (as children) the booster bar and the tutorial pointer. It only
// shows what the level controller and the boosters tell it, and turns its two buttons into the
// pause and skip flows.
//
// Canvas units (1080 x 1920, origin at the centre). Positions given in world units by callers
// (the bonus text's start at the world origin, the penalty at a bone cell) are mapped to the
// canvas through the main camera.
#pragma once
#include <functional>
#include <string>

#include "engine/math.h"
#include "engine/singleton.h"

namespace wk {
class Button;
class Image;
class Node;
class Text;
}  // namespace wk

namespace whiskers {

class UIGame : public wk::Singleton<UIGame> {
 public:
  // --- scene ---
  wk::Button* _btnSetting = nullptr;    ///< pause ("UIGame/_btnSetting")
  wk::Button* _btnSkipLevel = nullptr;  ///< skip level ("UIGame/_btnSkipLevel")
  wk::Text* _textTime = nullptr;
  wk::Text* _textLevel = nullptr;
  wk::Text* _textBonusTime = nullptr;
  wk::Text* _textMinuteTime = nullptr;
  /// Low-time flash: a red glow around the screen edge.
  wk::Image* _warning = nullptr;
  wk::Color normal = wk::Color::RGB(0xffffff);
  wk::Color warning = wk::Color::RGB(0xff4a4a);
  /// The frozen clock face and the screen frost of the freeze booster.
  wk::Image* clock_freeze = nullptr;
  wk::Image* freeze_effect = nullptr;
  /// Ice piece that grows on the clock.
  wk::Node* ice = nullptr;
  wk::Color colorFreeze = wk::Color::RGB(0x1d63a8);

  /// Builds the display under a canvas node: top bar (level, clock, pause, skip), booster bar
  /// with its BoosterManager, claim overlay, tutorial pointer (set as GameController's
  /// `tutorial` when that has none), floating texts, warning and frost. Registers every button
  /// under "UIGame/<field>". Starts shown; the screen manager hides it.
  static UIGame* Create(wk::Node* canvasParent);

  /// Binds the pause and skip buttons.
  void Start() override;

  /// Shows or hides the whole display.
  void Show(bool show);
  bool isShown() const;
  /// "Level " + (CurLevel + 1).
  void UpdateTextLevel();
  /// The clock text for `seconds`; below zero it reads 00:00.
  void UpdateTextTime(float seconds);
  /// "mm:ss": m = floor(time / 60), s = the remainder (sign of time) rounded half to even, both
  /// at least two digits with a minus sign for negatives (-5 -> "-01:-05"). A rounded remainder
  /// of 60 is carried into the minutes (59.6 -> "01:00"). The one time text of the game: the
  /// energy timer's is this one too.
  static std::string IntToTime(float time);
  void InitColorTime();
  /// on: restarts the 0.8 s red flash and turns the clock red; off: normal colour, flash hidden.
  void WarningEffect(bool isWarning);
  /// Frost overlay, frozen clock and ice in (isShow) or out over timeTween seconds.
  void FreezeEffect(float timeTween, bool isShow);
  /// Hides the frost, ice and frozen clock at once.
  void DeActiveFreeze();
  /// "+<value>s" grows at the world origin, then flies into the clock (2 s); done runs at the end.
  void ShowTimeBonus(float value, std::function<void()> done);
  /// "-<value>s" rises one world unit from `at`'s position and fades.
  void ShowTimeMinute(int value, wk::Node* at);
  void ShowBtnSkip(bool show);
  /// Stops both floating time texts and hides them; a stopped bonus never runs its done.
  void HideTimeTexts();

  /// Pause button: through CheckInternet; nothing while a tutorial pointer is up; else PAUSE and
  /// the pause popup.
  void OnClickPause();
  /// The pause itself: nothing while a tutorial pointer is up; else PAUSE and the pause popup.
  void PauseLevel();
  /// Leaving the game (background, minimised, focus lost) in a level being played pauses it as
  /// the pause button does, without the connectivity check (nothing is spent). Nothing changes
  /// on the home screen, under the curtain or when something else already holds the level.
  void OnApplicationPause(bool paused) override;
  /// Skip button: through CheckInternet; interstitial, then (no pointer up) level-end event as
  /// not won, next level index, and the curtain into the next level.
  void OnClickNextLevel();

  /// The content node that Show toggles (the component's own node stays active).
  wk::Node* root() const { return root_; }
  /// The node the booster bar's buttons sit under.
  wk::Node* boosterBar() const { return boosterBar_; }

 private:
  wk::Node* root_ = nullptr;
  wk::Node* boosterBar_ = nullptr;
  bool bound_ = false;
};

}  // namespace whiskers
