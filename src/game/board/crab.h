// A crab: an obstacle the player moves. A tap walks it along its row or column, one cell per
// `_speed` seconds, over empty cells only; a tap that finds both ways blocked turns it round.
#pragma once
#include "game/board/base_cell.h"

namespace wk {
class BoxCollider2D;
class Node;
}  // namespace wk

namespace whiskers {

/// The cell a crab stands on now.
struct PosCrab {
  int row = 0;
  int col = 0;
  void SetPosCrab(int newRow, int newCol) { row = newRow; col = newCol; }
};

class Crab : public BaseCell {
 public:
  enum class TypeMove { HORIZONTAL = 0, VERTICAL = 1 };
  /// RIGHT: towards the higher index (right, or down); LEFT: towards the lower (left, or up).
  enum class Direction { RIGHT = 0, LEFT = 1 };

  TypeMove _typeMove = TypeMove::HORIZONTAL;
  Direction _dir = Direction::RIGHT;
  /// Seconds per cell.
  float _speed = 1;
  /// The part that walks and is drawn.
  wk::Node* _body = nullptr;
  wk::BoxCollider2D* _box2D = nullptr;
  /// The cell being walked into; null when standing.
  BaseCell* _nextCell = nullptr;
  PosCrab _posCrab;

  /// The crab template: a node under `parent` with Crab, a body child with the crab picture and
  /// the tap box. Horizontal, facing right, one second per cell.
  static Crab* Create(wk::Node* parent);

  void Start() override { Init(); }
  /// Box on; _posCrab = the start cell.
  void Init();
  /// The free cell in _dir; with isStartClick and none, turns round and looks the other way.
  BaseCell* FindNextCell(bool isStartClick);
  BaseCell* CheckRight();
  BaseCell* CheckLeft();
  /// One cell of the walk, or the end of it.
  void Move();
  void OnMouseDown() override;
};

}  // namespace whiskers
