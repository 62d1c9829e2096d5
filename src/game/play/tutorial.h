// The tutorial pointer that teaches the first moves: a spotlight ring that closes in on a cat or
// a booster, a looping pointing hand, and (for cats) a darkening mask with a hole over the cat.
// While it is up the play clock is held and only the thing it points at reacts; cats and
// boosters check `cellSelected` / `boosterSelected` themselves.
//
// Drawn on the in-game canvas above the booster bar; world points (cells) are turned into canvas
// points through the main camera when the pointer moves there.
#pragma once
#include <functional>

#include "engine/math.h"
#include "engine/object.h"

namespace wk {
class Button;
class Node;
}

namespace whiskers {

class BaseCell;
class Booster;

class Tutorial : public wk::Component {
 public:
  /// Canvas units of one `focus` scale step when pointing at a booster (scale 4 = 240 units).
  static constexpr float kBoosterFocusUnit = 60;

  // --- what the pointer shows (null when nothing) ---
  wk::Ref<BaseCell> cellSelected;
  wk::Ref<Booster> boosterSelected;

  // --- scene ---
  /// The spotlight ring. Its scale is in focus units: one board cell for a cat (so 2.5 rings
  /// two and a half cells), kBoosterFocusUnit canvas units for a booster.
  wk::Node* focus = nullptr;
  /// The pointing hand, child of the pointer node.
  wk::Node* catHand = nullptr;
  /// Darkening layer with a hole over the pointed-at cat.
  wk::Node* mask = nullptr;

  /// Makes the pointer under a canvas node (hidden until used).
  static Tutorial* Create(wk::Node* canvasParent);

  /// Points at a cat (any board cell works): mask on, isTutorial on, the ring closes in over 1 s,
  /// then the hand loops. A Worm* converts.
  void FocusSnake(BaseCell* cell);
  /// Points at a booster: its button is disabled while the ring closes in over timeFocus seconds,
  /// then enabled again and the hand loops. No mask.
  void FocusBooster(Booster* booster, float timeFocus);
  /// Opens the ring out of sight (0.2 s) and then runs action; hides the hand and mask and sets
  /// PLAYING at once. The caller clears isTutorial.
  void HideTutorial(std::function<void()> action = nullptr);

  /// Pointing phase reached: the ring has closed in and the hand is looping.
  bool isPointing() const { return pointing_; }

  /// Keeps the pointer on its target (the camera may change after the board is built).
  void Update() override;

 private:
  void Follow();
  void PaintOnce();
  void StartHand();
  void PlaceMask(float holeDiameter);
  void ReleaseButton();
  bool pointing_ = false;
  bool followCell_ = true;
  float handUnit_ = 100;
  wk::Ref<wk::Button> heldButton_;
};

}  // namespace whiskers
