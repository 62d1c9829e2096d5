// A board cell that holds no cat and no crab: empty, fruit of a colour, wool, bone, arrow or
// special fruit (which changes colour every second). Shows one picture on its first child.
#pragma once
#include <memory>

#include "engine/routine.h"
#include "game/board/base_cell.h"
#include "game/cat/body_geometry.h"

namespace wk {
class Node;
class Sprite;
class Texture;
}  // namespace wk

namespace whiskers {

class Fruit : public BaseCell {
 public:
  /// The picture, on the first child node; showing the picture shows that child.
  wk::Sprite* _spriteRenderer = nullptr;
  /// An arrow's direction; top for other cells. Changes neither drawing nor rules.
  Direction dir = Direction::top;

  /// The fruit cell template: a node under `parent` with Fruit and a child "Sprite".
  static Fruit* Create(wk::Node* parent);

  /// type, id, UpdateSprite, ShowSprite.
  void UpdateUIOnInit(TypeCell newType, int index, std::shared_ptr<wk::Texture> newSprite,
                      bool isShowSprite);
  /// type, id, UpdateSprite; visibility unchanged (the magic booster).
  void UpdateUIMagic(TypeCell newType, int index, std::shared_ptr<wk::Texture> newSprite);
  /// A sprite is shown on the renderer; none hides the picture (the renderer keeps its sprite).
  void UpdateSprite(std::shared_ptr<wk::Texture> newSprite);
  void ShowSprite(bool isShow);
  /// True while the picture (the first child) is shown.
  bool IsSpriteShown() const;
  /// 0 top, 1 right, 2 bottom, 3 left; other values leave dir unchanged.
  void SetDir(int newDir);
  /// Starts the special fruit's colour cycle: next colour now, then every second.
  void FruitChange();
  /// Stops the colour cycle (a cat claimed the cell).
  void StopFruitChange();

  void OnDisable() override;

 private:
  wk::Routine FruitSpecial();
  wk::RoutineHandle cycle_;
};

}  // namespace whiskers
