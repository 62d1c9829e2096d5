// A cat's road and body: route finding one cell per step, the body path with rounded corners,
// and the body's motion (slide, grow, leave the board, shrink back), with the checks made at
// every body step (eat the fruit under the head, free the cells the tail leaves). Lives on the
// cat's node next to Worm; normal and special cats share it.
#pragma once
#include <functional>
#include <unordered_set>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "game/board/base_cell.h"
#include "game/cat/body_geometry.h"
#include "game/cat/route.h"

namespace wk {
class LineRenderer;
}

namespace whiskers {

class Worm;

/// The grid route finding reads. The board is the default; tests may give their own.
struct RouteGrid {
  std::function<int()> rows;
  std::function<int()> cols;
  /// The object on cell (r, c) (only asked for cells on the board).
  std::function<BaseCell*(int r, int c)> cell;
};

class PathGenerator : public wk::Component {
 public:
  // --- road (route finding) ---
  /// The cells the cat has entered: start cell first, head cell last. Every one was made WORM.
  std::vector<BaseCell*> _road;
  /// Direction in which the next cell is sought.
  Direction directionToFindRoad = Direction::top;
  Worm* thisCat = nullptr;

  // --- body path ---
  /// Copy of the road's cell centres the path was built from.
  std::vector<wk::Vec2> tiles;
  /// The points of the whole road, start cell first.
  std::vector<tile> pathTile;
  /// The visible body as last shown: tail point first, front point last.
  std::vector<wk::Vec2> path;
  wk::LineRenderer* lineRenderer = nullptr;
  /// The cat's head and tail nodes (set by the cat template).
  wk::Node* head = nullptr;
  wk::Node* tail = nullptr;
  Direction StartDirection = Direction::top;
  Direction endDirection = Direction::top;
  /// Points per full circle of `radius`.
  int numbertile = 20;
  /// Radius of the corner circle, world units (the cat template sets 0.5).
  float radius = 2;
  /// Corner tightening, 0 to 1.
  float percentConner = 0.5f;

  // --- motion ---
  /// Index in pathTile of the visible body's front point.
  int headIndex = 0;
  /// Points in the visible body.
  int catLength = 0;
  /// Length of a new cat and the floor of a shrink-back, points.
  int catStartLength = 2;
  /// Seconds of game time between two body steps.
  float speedSpecial = 0.02f;
  /// Run when a step's animation ends: CatStartMove, then SetColider (set when the component
  /// starts).
  std::function<void()> CatGenderEnd;
  /// Where route finding looks; empty members fall back to BoardController.
  RouteGrid grid;

  /// Designer shortcuts on the keyboard, off unless the game runs with --debug-keys.
  static inline bool debugKeys = false;

  void Start() override;
  /// With debugKeys, Space runs Magic() on every cat (no state or moving check, no booster).
  void Update() override;

  // --- route finding ---
  /// One step of route finding from the head cell.
  void CatStartMove();
  void FindPath(int currentRow, int currentColumn, bool isSpecialMove);
  Directions GetDirections(Step first, bool isSpecialMove) const;
  Tracking CheckCell(int row, int col, bool goStraight);
  bool IsSnake(BaseCell* cell, bool goStraight);
  bool IsNoneCell(BaseCell* cell, bool goStraight);
  Tracking IsFruit(BaseCell* cell);
  void AddCellToRoad(BaseCell* cell);
  /// Hands the road's world positions to CatGender: slide (true) or grow (false).
  void SnakeMove(bool lastCellIsNone);
  /// Refuses the move: log, bump, eat under the head, idle again after 0.5 s of real time.
  void CantFindAnyWay();
  static Direction ConverVector2IntToDirection(Step v) { return whiskers::ConverVector2IntToDirection(v); }

  // --- body path ---
  BodyGeometry Geometry() const { return {numbertile, radius, percentConner}; }
  /// Point spacing d, world units.
  float DistanceOfTwoPoint() const { return Geometry().DistanceOfTwoPoint(); }
  /// Rebuilds tiles and pathTile from the road's cell centres; endDirection ends at the head's.
  void GenerTile(const std::vector<wk::Vec2>& road);
  /// Shows pathTile[headIndex - catLength + 1 .. headIndex] as the body.
  void CatVisalUpdate(int headIndex, int catLength);
  /// The line gets these points (z = 0).
  void GenerLine(const std::vector<wk::Vec2>& points);
  /// Places and turns head and tail on the body, then runs the per-point checks.
  void CatHeadAndTailMoving(const std::vector<wk::Vec2>& catPath);
  void CatHeadAndTailMoving(wk::Vec2 pointRoot, wk::Vec2 pointDirection, wk::Vec2 targetPoint,
                            bool isHead);
  void CatSpecialStartGeneration();
  void CatFirstGeneration(const std::vector<wk::Vec2>& road, bool reGeneration);

  // --- motion ---
  /// Rebuilds the path for the new road and starts the step: slide or grow.
  void CatGender(const std::vector<wk::Vec2>& road, bool lastTileIsNone);
  void CheckTailPosition();
  /// Eats what lies on the cell whose centre point is at headPosition.
  void ClaimFruit(wk::Vec2 headPosition);
  /// "eat" when the head crosses into a road cell that still shows its fruit.
  void PlayEatAnimation(wk::Vec2 headPosition);
  /// Frees the cell whose exit point is at tailPosition.
  void CheckTailMoveOutTile(wk::Vec2 tailPosition);
  bool GetIsCenterPoint(wk::Vec2 position) const;
  /// One body step beyond the road while leaving the board.
  void MovingStep();
  /// d along endDirection.
  wk::Vec2 endMove() const;
  /// Every road cell becomes NONE.
  void CatMovingOut();
  void CatFade();
  /// Shrink back to the start length on the cell under the tail (only with more than one cell).
  void Magic();
  void ReGetPathTile();
  void ResetCellData(wk::Vec2 currentSnakePosition);
  void ResetAll();
  void SetColider();

  /// Starts the leave-the-board routine (route finding, straight ahead off the board).
  void StartCatMove();

  // --- lookups (first point within 1e-5) ---
  /// Index of the first pathTile point at `position`, or -1.
  int FindTileIndex(wk::Vec2 position) const;
  /// First road cell at `position`, or null.
  BaseCell* FindRoadCell(wk::Vec2 position) const;
  /// Body steps made by the leave-the-board routine so far (for tests and the debug overlay).
  int moveCount() const { return moveCount_; }
  /// False once the tail has left `cell` (until the cat enters it again): the cell may be
  /// another cat's or a crab's by now.
  bool HoldsCell(const BaseCell* cell) const { return cell && !released_.count(cell); }

 private:
  wk::Routine CatMoveNoneTile();
  wk::Routine TailMoveToCenterPoint();
  wk::Routine IncreaseLength();
  wk::Routine CatMove();
  wk::Routine CatBack();
  int Rows() const;
  int Cols() const;
  BaseCell* CellAt(int r, int c) const;

  PointIndex index_;
  /// Road cells the tail has left.
  std::unordered_set<const BaseCell*> released_;
  int moveCount_ = 0;
  bool leaving_ = false;
};

}  // namespace whiskers
