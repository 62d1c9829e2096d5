// Route finding, body path and body motion of one cat.
#include "game/cat/path_generator.h"

#include <cstdio>
#include <string>

#include "engine/graphics.h"
#include "engine/input.h"
#include "engine/skeleton.h"
#include "engine/tween.h"
#include "engine/log.h"
#include "game/board/board_controller.h"
#include "game/board/fruit.h"
#include "game/cat/worm.h"
#include "game/play/game_controller.h"
#include "game/screens/popup_controller.h"
#include "game/screens/sound_manager.h"

namespace whiskers {

using wk::Vec2;

namespace {

std::string FormatPosition(wk::Vec3 p) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", static_cast<double>(p.x),
                static_cast<double>(p.y), static_cast<double>(p.z));
  return buf;
}

void Log(const std::string& line) { wk::DeviceLog::Info(line); }

}  // namespace

// ---------------------------------------------------------------- set-up

void PathGenerator::Start() {
  StartDirection = endDirection;
  thisCat = node()->GetComponent<Worm>();
  CatSpecialStartGeneration();
  std::function<void()> before = CatGenderEnd;
  // Keeps the cat walking: CatMoveNoneTile and IncreaseLength call CatGenderEnd when their path is
  // used up, and this wrapper then looks for the next cell. The earlier callback is copied out
  // beforehand, because calling CatGenderEnd from inside its own replacement would recurse without
  // end.
  CatGenderEnd = [this, before] {
    if (before) before();
    CatStartMove();
    SetColider();
  };
}

void PathGenerator::Update() {
  // A designer's shortcut: no state check, no booster spent, so never on in a player's game.
  if (debugKeys && wk::Input::GetKeyDown(wk::Key::Space)) Magic();
}

int PathGenerator::Rows() const {
  if (grid.rows) return grid.rows();
  return BoardController::isInstanceAlive() ? BoardController::instance()->GetRow() : 0;
}

int PathGenerator::Cols() const {
  if (grid.cols) return grid.cols();
  return BoardController::isInstanceAlive() ? BoardController::instance()->GetCol() : 0;
}

BaseCell* PathGenerator::CellAt(int r, int c) const {
  if (grid.cell) return grid.cell(r, c);
  return BoardController::isInstanceAlive() ? BoardController::instance()->GetCell(r, c) : nullptr;
}

void PathGenerator::CatSpecialStartGeneration() {
  if (lineRenderer) {
    lineRenderer->numCapVertices = 10;
    lineRenderer->sortingOrder = 2;
  }
  const Vec2 me = node()->position().xy();
  BaseCell* start = nullptr;
  const int rows = Rows(), cols = Cols();
  for (int r = 0; r < rows && !start; ++r)
    for (int c = 0; c < cols && !start; ++c) {
      BaseCell* cell = CellAt(r, c);
      if (cell && wk::SamePoint(cell->GetPos(), me)) start = cell;
    }
  // The cat is its own start cell; a cat not (yet) on a grid still gets a body.
  if (!start) start = thisCat;
  if (start) _road.push_back(start);
  CatFirstGeneration({start ? start->GetPos() : me}, false);
}

void PathGenerator::CatFirstGeneration(const std::vector<Vec2>& road, bool reGeneration) {
  GenerTile(road);
  if (path.empty() || reGeneration) {
    headIndex = 1;
    catLength = catStartLength;
    CatVisalUpdate(1, catLength);
  }
}

// The index holds positions in pathTile, so the two are cleared together. The road and the drawn
// path are left as they are.
void PathGenerator::ResetAll() {
  tiles.clear();
  pathTile.clear();
  index_.Clear();
  released_.clear();
}

// ---------------------------------------------------------------- route finding

void PathGenerator::CatStartMove() {
  if (_road.empty() || !thisCat) return;
  BaseCell* headCell = _road.back();
  FindPath(headCell->GetRow(), headCell->GetCol(), thisCat->_isWormSpecial);
}

Directions PathGenerator::GetDirections(Step first, bool isSpecialMove) const {
  return whiskers::GetDirections(first, isSpecialMove, _road.size());
}

void PathGenerator::FindPath(int currentRow, int currentColumn, bool isSpecialMove) {
  const Step first = StepOf(directionToFindRoad);
  // The decision looks before anything is done; what is done in between (eating under the head)
  // never changes the cells around the head, so this is the same as acting cell by cell.
  const RouteDecision d = DecideRoute(
      currentRow, currentColumn, directionToFindRoad, isSpecialMove, _road.size(), thisCat->id,
      Rows(), Cols(), [this](int r, int c) {
        const BaseCell* cell = CellAt(r, c);
        return cell ? CellLook{cell->type, cell->id} : CellLook{TypeCell::ARROW, 0};
      });
  for (int i = 0; i < d.otherFruitMet; ++i) {
    if (!path.empty()) ClaimFruit(path.back());
    thisCat->_isMoving = false;
  }
  switch (d.outcome) {
    case RouteOutcome::LeaveBoard:
      StartCatMove();
      thisCat->PlayAnimHead("run", true);
      thisCat->PlayAnimTail("run");
      return;
    case RouteOutcome::CantFindAnyWay:
      CantFindAnyWay();
      return;
    default: {
      const Tracking t = CheckCell(d.row, d.col, d.step == first);
      // The heading follows the step when the cat has entered the cell; after a bump or a refused
      // cell it keeps the old one.
      if (t == Tracking::isNone || t == Tracking::isFruitEdiblet)
        directionToFindRoad = ConverVector2IntToDirection(d.step);
      return;
    }
  }
}

// These tests also act: the one that matches starts the bump or the move itself before it reports,
// so a call is not a mere query. IsFruit takes whatever the first two leave, turns included.
Tracking PathGenerator::CheckCell(int row, int col, bool goStraight) {
  BaseCell* cell = CellAt(row, col);
  if (!cell) return Tracking::isFruitNonEdiblet;
  if (IsSnake(cell, goStraight)) return Tracking::isSnake;
  if (IsNoneCell(cell, goStraight)) return Tracking::isNone;
  return IsFruit(cell);
}

bool PathGenerator::IsSnake(BaseCell* cell, bool goStraight) {
  if (!goStraight || cell->type != TypeCell::WORM) return false;
  CantFindAnyWay();
  return true;
}

bool PathGenerator::IsNoneCell(BaseCell* cell, bool goStraight) {
  if (!goStraight || cell->type != TypeCell::NONE) return false;
  thisCat->_isMoving = true;
  thisCat->PlayAnimHead("run", true);
  thisCat->PlayAnimTail("run");
  // The road must hold the cell first, because SnakeMove builds the path from _road. Passing true
  // makes the body slide on at its present length.
  AddCellToRoad(cell);
  SnakeMove(true);
  Log("Tracking non cellnontile");
  return true;
}

Tracking PathGenerator::IsFruit(BaseCell* cell) {
  switch (ClassifyCell(cell->type, cell->id, thisCat->id, false)) {
    case Tracking::isFruitEdiblet:
      break;
    default:
      if (cell->type == TypeCell::FRUIT || cell->type == TypeCell::FRUITSPECIAL) {
        // The head sprite stands one point behind path.back(), so at the end of a step the checks
        // made while moving have not reached the cell's centre; claiming with path.back() catches
        // up on it.
        if (!path.empty()) ClaimFruit(path.back());
        thisCat->_isMoving = false;
      }
      return Tracking::isFruitNonEdiblet;
  }
  if (cell->type == TypeCell::WOOL) {
    PopupController::instance()->ShowPopupWool();
    thisCat->_isMoving = true;
    AddCellToRoad(cell);
    SnakeMove(true);
  } else if (cell->type == TypeCell::BONE) {
    thisCat->_isMoving = true;
    GameController::instance()->MinuteTimePlay(10, cell->node());
    AddCellToRoad(cell);
    SnakeMove(true);
  } else {
    thisCat->_isMoving = true;
    AddCellToRoad(cell);
    // Passing false makes the cat grow: CatGender goes through CheckTailPosition to
    // IncreaseLength. Wool and bone pass true above and leave the length alone.
    SnakeMove(false);
    Log("Tracking non cellfruit");
  }
  return Tracking::isFruitEdiblet;
}

void PathGenerator::AddCellToRoad(BaseCell* cell) {
  // A special fruit's cycle would give the cell back its kind and picture a second later, under
  // the cat: the cell is the cat's from now on.
  if (auto* fruit = dynamic_cast<Fruit*>(cell)) fruit->StopFruitChange();
  // Marked at once, before the body arrives, so the cell reads as occupied while the cat is still
  // on its way. Taking it out of released_ matters when the road comes back to a cell the tail has
  // left: it belongs to the body once more.
  cell->type = TypeCell::WORM;
  released_.erase(cell);
  _road.push_back(cell);
}

void PathGenerator::SnakeMove(bool lastCellIsNone) {
  std::vector<Vec2> centres;
  centres.reserve(_road.size());
  for (BaseCell* c : _road) centres.push_back(c->GetPos());
  CatGender(centres, lastCellIsNone);
}

void PathGenerator::CantFindAnyWay() {
  Log("Crash with other cat");
  thisCat->_isMoving = false;
  thisCat->WormTrigger(0.2f);
  if (!path.empty()) ClaimFruit(path.back());
  wk::Ref<PathGenerator> self(this);
  wk::DelayedCall(0.5f, [self] {
    if (!self || !self->thisCat) return;
    self->thisCat->PlayAnimHead("idle", true);
    self->thisCat->PlayAnimTail("idle");
  }, true)->SetLink(this);
}

// ---------------------------------------------------------------- body path

void PathGenerator::GenerTile(const std::vector<Vec2>& road) {
  // endDirection goes into the path builder as the first cell's direction and comes back as the
  // head's. The path is rebuilt from the road's first cell each time, so it has to be set back
  // here; otherwise the second build would start out in the head's direction.
  endDirection = StartDirection;
  tiles = road;
  pathTile = whiskers::GenerTile(Geometry(), tiles, endDirection, &index_);
}

void PathGenerator::CatVisalUpdate(int hi, int length) {
  path.clear();
  const int n = static_cast<int>(pathTile.size());
  // The window always lies inside the path in play; the clamp keeps a debug-key shrink during a
  // move from reading past either end.
  const int last = std::min(hi, n - 1);
  // The window covers the length points that end at hi: hi 7 and length 4 give points 4 to 7, tail
  // first. With an empty pathTile last is -1 and path stays empty.
  for (int i = std::max(0, hi - length + 1); i <= last; ++i)
    path.push_back(pathTile[static_cast<size_t>(i)].position);
  GenerLine(path);
  CatHeadAndTailMoving(path);
}

void PathGenerator::GenerLine(const std::vector<Vec2>& points) {
  if (lineRenderer) lineRenderer->SetPositions(DrawnBodyLine(points));
}

void PathGenerator::CatHeadAndTailMoving(const std::vector<Vec2>& catPath) {
  const size_t m = catPath.size();
  if (m < 2) return;
  // The sprites stand on the path's own points (the per-point checks look them up); they turn
  // along the drawn band, so the head does not flip round for a step at a corner's fold-back.
  const std::vector<Vec2> drawn = SmoothFoldBacks(catPath);
  // The head stands on the last but one point. Both calls order their pair so that pointRoot -
  // pointDirection points backwards along the travel: the head picture faces down and so looks
  // ahead, and the tail picture, with its tip at the top, trails behind.
  CatHeadAndTailMoving(drawn[m - 2], drawn[m - 1], catPath[m - 2], true);
  CatHeadAndTailMoving(drawn[0], drawn[1], catPath[0], false);
}

void PathGenerator::CatHeadAndTailMoving(Vec2 pointRoot, Vec2 pointDirection, Vec2 targetPoint,
                                         bool isHead) {
  wk::Node* obj = isHead ? head : tail;
  if (obj) {
    obj->SetPosition(wk::Vec3(targetPoint.x, targetPoint.y, 0));
    const Vec2 v = pointRoot - pointDirection;
    // Two points closer than a tenth of the spacing give no dependable direction, so the node
    // keeps its last rotation; the second test keeps near-zero vectors from Normalized when the
    // spacing itself is tiny.
    if (v.Magnitude() > DistanceOfTwoPoint() / 10 && v.Magnitude() > 1e-5f)
      obj->SetRotation(RotationTowards(v.Normalized()));
  }
  if (isHead) {
    ClaimFruit(targetPoint);
    PlayEatAnimation(targetPoint);
  } else {
    CheckTailMoveOutTile(targetPoint);
  }
}

// ---------------------------------------------------------------- lookups

int PathGenerator::FindTileIndex(Vec2 position) const { return index_.FindFirst(position, pathTile); }

BaseCell* PathGenerator::FindRoadCell(Vec2 position) const {
  for (BaseCell* c : _road)
    if (c && wk::SamePoint(c->GetPos(), position)) return c;
  return nullptr;
}

bool PathGenerator::GetIsCenterPoint(Vec2 position) const {
  const int i = FindTileIndex(position);
  return i >= 0 && pathTile[static_cast<size_t>(i)].isCenterPoint;
}

// ---------------------------------------------------------------- per-point checks

void PathGenerator::ClaimFruit(Vec2 headPosition) {
  const int i = FindTileIndex(headPosition);
  if (i < 0 || !pathTile[static_cast<size_t>(i)].isCenterPoint) return;
  Log("Claim Fruit");
  BaseCell* cell = FindRoadCell(pathTile[static_cast<size_t>(i)].center);
  if (!cell) return;
  if (auto* fruit = dynamic_cast<Fruit*>(cell)) {
    // Its kind is already WORM when the cat entered it, so the cycle is stopped whatever it says.
    fruit->StopFruitChange();
    fruit->type = TypeCell::WORM;
    fruit->id = 0;
    fruit->UpdateSprite(nullptr);
    fruit->ShowSprite(false);
  } else {
    cell->type = TypeCell::WORM;
  }
}

void PathGenerator::PlayEatAnimation(Vec2 headPosition) {
  const int i = FindTileIndex(headPosition);
  // Goes on just at the exit point of a cell, when the head is about to enter the next one. The
  // cat eats if that next road cell is a fruit still showing its picture; ClaimFruit hides the
  // picture of one already taken.
  if (i < 0 || !pathTile[static_cast<size_t>(i)].isEndOfTile) return;
  const Vec2 centre = pathTile[static_cast<size_t>(i)].center;
  for (size_t k = 0; k < _road.size(); ++k) {
    if (!_road[k] || !wk::SamePoint(_road[k]->GetPos(), centre)) continue;
    if (k + 1 >= _road.size()) return;
    auto* next = dynamic_cast<Fruit*>(_road[k + 1]);
    if (!next || !next->IsSpriteShown()) return;
    thisCat->_curAnim = "eat";
    if (thisCat->HeadAnim) thisCat->HeadAnim->SetAnimation(0, "eat", false);
    SoundManager::instance()->PlaySound(SoundManager::instance()->Eat, 1);
    return;
  }
}

void PathGenerator::CheckTailMoveOutTile(Vec2 tailPosition) {
  const int i = FindTileIndex(tailPosition);
  if (i < 0 || !pathTile[static_cast<size_t>(i)].isEndOfTile) return;
  BaseCell* cell = FindRoadCell(pathTile[static_cast<size_t>(i)].center);
  // Freed once: the tail's next point may still lie within reach of this exit, and by then
  // another cat may have walked in.
  if (!HoldsCell(cell)) return;
  cell->type = TypeCell::NONE;
  released_.insert(cell);
}

// ---------------------------------------------------------------- steps

void PathGenerator::CatGender(const std::vector<Vec2>& road, bool lastTileIsNone) {
  GenerTile(road);
  if (lastTileIsNone) wk::StartRoutine(this, CatMoveNoneTile());
  else CheckTailPosition();
}

wk::Routine PathGenerator::CatMoveNoneTile() {
  for (;;) {
    // Raising headIndex with catLength unchanged slides the whole window by one point per wait.
    // When it runs off the end it is taken back, so it rests on the last point (20 in a path of
    // 21) before CatGenderEnd starts the next search.
    headIndex += 1;
    if (headIndex >= static_cast<int>(pathTile.size())) {
      headIndex -= 1;
      if (CatGenderEnd) CatGenderEnd();
      co_return;
    }
    co_await wk::WaitSeconds{speedSpecial};
    CatVisalUpdate(headIndex, catLength);
  }
}

void PathGenerator::CheckTailPosition() {
  const wk::Vec3 tailPos = tail ? tail->position() : wk::Vec3{};
  // Growing leaves the tail where it is, so a tail that stands between centres is first moved on
  // to one.
  if (GetIsCenterPoint(tailPos.xy())) {
    wk::StartRoutine(this, IncreaseLength());
  } else {
    Log("CatTracking non In Center" + FormatPosition(tailPos));
    wk::StartRoutine(this, TailMoveToCenterPoint());
  }
}

wk::Routine PathGenerator::TailMoveToCenterPoint() {
  for (;;) {
    headIndex += 1;
    const wk::Vec3 tailPos = tail ? tail->position() : wk::Vec3{};
    // Past the end the tail cannot reach a centre any more; growing from here ends the step.
    if (GetIsCenterPoint(tailPos.xy()) || headIndex >= static_cast<int>(pathTile.size())) {
      // This point was counted but not drawn; IncreaseLength counts it again.
      headIndex -= 1;
      wk::StartRoutine(this, IncreaseLength());
      co_return;
    }
    co_await wk::WaitSeconds{speedSpecial};
    CatVisalUpdate(headIndex, catLength);
    Log("CatTracking non In Center" + FormatPosition(tail ? tail->position() : wk::Vec3{}));
  }
}

wk::Routine PathGenerator::IncreaseLength() {
  for (;;) {
    // Head and length rise together, so the window's first index, headIndex - catLength + 1, does
    // not change: 12 and 5 start at 8, and so do 13 and 6. The tail stays put while the body gets
    // longer at the head.
    catLength += 1;
    headIndex += 1;
    if (headIndex < static_cast<int>(pathTile.size())) {
      co_await wk::WaitSeconds{speedSpecial};
      CatVisalUpdate(headIndex, catLength);
      continue;
    }
    catLength -= 1;
    headIndex -= 1;
    if (CatGenderEnd) CatGenderEnd();
    co_return;
  }
}

void PathGenerator::StartCatMove() {
  if (leaving_) return;  // a second tap on a cat already running off must not count it out twice
  leaving_ = true;
  wk::StartRoutine(this, CatMove());
}

wk::Routine PathGenerator::CatMove() {
  moveCount_ = 0;
  // Each step drops the oldest point, so after catLength steps the body has left the place where
  // it stood, and 10 more add some distance. Then the cells still held are freed, and 15 further
  // steps follow before CatFade.
  while (moveCount_ < catLength + 10) {
    co_await wk::WaitSeconds{speedSpecial};
    MovingStep();
    moveCount_ += 1;
  }
  CatMovingOut();
  while (moveCount_ < catLength + 25) {
    co_await wk::WaitSeconds{speedSpecial};
    MovingStep();
    moveCount_ += 1;
  }
  CatFade();
}

Vec2 PathGenerator::endMove() const { return DirectionVector(endDirection) * DistanceOfTwoPoint(); }

void PathGenerator::MovingStep() {
  if (path.empty()) return;
  // Beyond the road there are no generated points, so the path itself moves up: A, B, C becomes B,
  // C, C + endMove(). pathTile and its index stay as they were, so the tail still finds the exits
  // it passes and frees those cells.
  const Vec2 f = path.back() + endMove();
  for (size_t i = 0; i + 1 < path.size(); ++i) path[i] = path[i + 1];
  path.back() = f;
  CatHeadAndTailMoving(path);
  GenerLine(path);
}

void PathGenerator::CatMovingOut() {
  // Only the cells the body still covers: the ones the tail has left may hold another cat or a
  // crab by now.
  for (BaseCell* c : _road)
    if (HoldsCell(c)) c->type = TypeCell::NONE;
}

void PathGenerator::CatFade() {
  // CatMove calls this as its last act, so stopping the routines, its own included, cuts off none
  // of its steps.
  wk::StopAllRoutines(this);
  if (thisCat) {
    thisCat->DeAvtiveWorm();
    thisCat->_isMoving = false;
  }
}

// ---------------------------------------------------------------- shrink back

void PathGenerator::Magic() {
  if (_road.size() > 1) wk::StartRoutine(this, CatBack());
}

wk::Routine PathGenerator::CatBack() {
  for (;;) {
    // Head and length fall together, the reverse of IncreaseLength: the tail stays and the head
    // comes back point by point, which is the same as dropping the last point of path. Below
    // catStartLength the last decrease is undone and the path is rebuilt.
    headIndex -= 1;
    catLength -= 1;
    if (catLength < catStartLength) {
      headIndex += 1;
      catLength += 1;
      ReGetPathTile();
      co_return;
    }
    co_await wk::WaitSeconds{speedSpecial};
    if (!path.empty()) path.pop_back();
    GenerLine(path);
    CatHeadAndTailMoving(path);
  }
}

void PathGenerator::ReGetPathTile() {
  const Vec2 tailPos = tail ? tail->position().xy() : (path.empty() ? Vec2{} : path.front());
  int i = FindTileIndex(tailPos);
  if (i < 0) i = 0;  // the tail always stands on the path; the start is the safe answer
  if (pathTile.empty()) return;
  // A copy and not a reference: CatFirstGeneration rebuilds pathTile, and t.center is still needed
  // after it.
  const tile t = pathTile[static_cast<size_t>(i)];
  // StartDirection has to be set before the rebuild, because GenerTile copies it into
  // endDirection. All three take the direction in which the tail's cell was left, so the next
  // search sets out that way.
  endDirection = StartDirection = directionToFindRoad = t.direction;
  CatFirstGeneration({t.center}, true);
  ResetCellData(t.center);
}

void PathGenerator::ResetCellData(Vec2 currentSnakePosition) {
  BaseCell* kept = nullptr;
  // Frees what the cat still holds apart from the cell it shrinks back to, which becomes the whole
  // road. If no road cell matches, kept stays null and the road ends up empty, and CatStartMove
  // then does nothing.
  for (BaseCell* c : _road) {
    if (!c) continue;
    if (wk::SamePoint(c->GetPos(), currentSnakePosition)) kept = c;
    else if (HoldsCell(c)) c->type = TypeCell::NONE;  // the others may be someone else's now
  }
  _road.clear();
  released_.clear();
  if (kept) _road.push_back(kept);
  if (thisCat) {
    // CatFirstGeneration has redrawn the line by now, so the collider is given the shortened body.
    thisCat->SetEdgeCollider(lineRenderer);
    thisCat->CheckActiveBoxCollider();
    thisCat->ConvertCurdir();
    thisCat->ConvertDir();
  }
}

void PathGenerator::SetColider() {
  if (!thisCat) return;
  thisCat->SetEdgeCollider(lineRenderer);
  thisCat->CheckActiveBoxCollider();
}

}  // namespace whiskers
