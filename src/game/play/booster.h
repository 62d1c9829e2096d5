// One button of the booster bar: its stored turns (with the limit rule), the badge or add sign,
// the lock, and the four effects. Tapping a booster with turns spends one and applies the effect
// at once; with none it pauses play and opens the booster offer popup.
#pragma once
#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "game/play/type_booster.h"

namespace wk {
class Button;
class Image;
class Node;
class Text;
}  // namespace wk

namespace whiskers {

class Booster : public wk::Component {
 public:
  /// The booster whose offer popup is open; the offer adds the bought turn to it.
  static inline wk::Ref<Booster> CurBooster;

  // --- scene ---
  TypeBooster type = TypeBooster::ADDTIME;
  /// AddTurn adds only while the count is below this.
  int limit = 5;
  /// Turns held, in memory; mirrors the stored count as last loaded.
  int numberOfTurn = 0;
  /// Badge with the count.
  wk::Node* countTurn = nullptr;
  /// "+" sign shown instead of the badge at 0 turns.
  wk::Node* add = nullptr;
  wk::Button* btn = nullptr;
  wk::Text* turnText = nullptr;
  /// Lock sign while locked.
  wk::Node* iconLock = nullptr;
  /// The booster's picture (the claim presentation flies its large copy here).
  wk::Image* iconImage = nullptr;

  /// Makes a bar button for `type` under parent: round button with the booster's icon, badge,
  /// add sign, lock and a caption; registers it as "BoosterManager/arrBoosters/<slot>" and binds
  /// OnClickThis.
  static Booster* Create(wk::Node* parent, TypeBooster type, int slot);

  /// The button's handler: tutorial gate, no-turns branch, effect, then one turn spent.
  void OnClickThis();
  void AddTurn(int value);
  void MinusTurn();
  /// Reloads the turns from the store and shows them with the badge or the add sign.
  void CheckShowTurn();
  void Load();
  void Save();
  void UpdateTextCount();
  /// Badge when isShow, add sign otherwise.
  void ShowTurnOrAdd(bool isShow);
  /// Unlocked: button enabled, lock hidden. Locked: button disabled, lock shown.
  void CheckUnlock(bool isUnlock);

  // --- effects ---
  void AddTime();
  void Shrink();
  void Magic();
  /// Holds the clock under the frost overlay for timePause seconds of game time counted while
  /// the level is played (GameController::LevelInPlay, no tutorial pointer up).
  wk::Routine PauseTime();

  TypeBooster TakeType() const { return type; }
  /// World position of the button (through the main camera).
  wk::Vec2 GetPos() const;
  /// Canvas position of the button's centre.
  wk::Vec2 CanvasPos() const;

 private:
  void Bind();
  int clickListener_ = 0;
};

}  // namespace whiskers
