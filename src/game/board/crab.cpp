// Crabs: the walk along a row or column over empty cells.
#include "game/board/crab.h"

#include "engine/collider.h"
#include "engine/graphics.h"
#include "engine/log.h"
#include "engine/tween.h"
#include "game/board/board_controller.h"
#include "game/board/data_sprite.h"

namespace whiskers {

// Walks a crab over the board in steps of one cell, driven by a tap. OnMouseDown picks a cell with
// FindNextCell and hands over to Move, whose completion callback picks the next cell and calls
// Move again until none is free. _nextCell is the walking flag: set during a step, null at rest.
// Only _body travels; the crab's own node stays put, so _posCrab and the box offset record where
// it stands.
Crab* Crab::Create(wk::Node* parent) {
  wk::Node* n = parent ? parent->CreateChild("CRAB") : wk::World::Get().CreateNode("CRAB");
  Crab* c = n->AddComponent<Crab>();
  c->_body = n->CreateChild("Body");
  auto* pic = c->_body->AddComponent<wk::Sprite>();
  pic->sprite = DataSpriteSO::ForPlay()->Crab;
  pic->size = {1, 1};
  pic->sortingOrder = 3;
  c->_box2D = n->AddComponent<wk::BoxCollider2D>();
  c->_box2D->size = {0.9f, 0.9f};
  return c;
}

void Crab::Init() {
  if (_box2D) _box2D->SetEnabled(true);
  _posCrab.SetPosCrab(row, col);
}

namespace {
// A null cell counts as blocked, just like an occupied one, so callers need only one test.
BaseCell* FreeCell(int r, int c) {
  if (!BoardController::isInstanceAlive()) return nullptr;
  BaseCell* cell = BoardController::instance()->GetCell(r, c);
  return cell && cell->type == TypeCell::NONE ? cell : nullptr;
}
}  // namespace

BaseCell* Crab::CheckRight() {
  return _typeMove == TypeMove::HORIZONTAL ? FreeCell(_posCrab.row, _posCrab.col + 1)
                                           : FreeCell(_posCrab.row + 1, _posCrab.col);
}

BaseCell* Crab::CheckLeft() {
  return _typeMove == TypeMove::HORIZONTAL ? FreeCell(_posCrab.row, _posCrab.col - 1)
                                           : FreeCell(_posCrab.row - 1, _posCrab.col);
}

// At row 2, column 3, horizontal and facing RIGHT, a tap with (2, 4) blocked flips _dir and tries
// (2, 2). In mid-walk (false) a blocked cell just ends the walk, with _dir kept.
BaseCell* Crab::FindNextCell(bool isStartClick) {
  if (BaseCell* c = _dir == Direction::RIGHT ? CheckRight() : CheckLeft()) return c;
  if (!isStartClick) return nullptr;
  _dir = _dir == Direction::RIGHT ? Direction::LEFT : Direction::RIGHT;
  return _dir == Direction::RIGHT ? CheckRight() : CheckLeft();
}

void Crab::OnMouseDown() {
  // Walking: its tap target is off; a tap that reaches it anyway must not cut the walk short.
  if (_nextCell) return;
  _nextCell = FindNextCell(true);
  if (!_nextCell) {
    wk::DeviceLog::Info("Không thể di chuyển");
    return;
  }
  if (_box2D) _box2D->SetEnabled(false);
  Move();
}

void Crab::Move() {
  if (!_nextCell) {
    if (_box2D) {
      _box2D->SetEnabled(true);
      _box2D->offset = _body->localPosition.xy();
    }
    if (_body) _body->localRotation = 0;
    return;
  }
  // Claimed before the tween starts, so the crab holds two cells during a step; the old one is
  // freed on arrival.
  _nextCell->type = TypeCell::CRAB;
  // A little side-to-side shuffle while walking; the walk itself is linear.
  _body->localRotation = 0;
  // Four swings of _speed / 4 last exactly one step, and an even Yoyo count ends upright.
  wk::DOLocalRotate(_body, 8, _speed / 4)->SetEase(wk::Ease::InOutSine)->SetLoops(4, wk::LoopType::Yoyo)->SetTarget(&_posCrab);
  wk::Ref<Crab> self(this);
  wk::DOMove(_body, wk::Vec3(_nextCell->GetPos()), _speed)
      ->SetEase(wk::Ease::Linear)
      ->OnComplete([self] {
        if (!self) return;
        Crab* c = self.get();
        if (BoardController::isInstanceAlive())
          if (BaseCell* left = BoardController::instance()->GetCell(c->_posCrab.row, c->_posCrab.col))
            left->type = TypeCell::NONE;
        c->_posCrab.SetPosCrab(c->_nextCell->GetRow(), c->_nextCell->GetCol());
        c->_nextCell = c->FindNextCell(false);
        c->Move();
      });
}

}  // namespace whiskers
