// The geometry of a cat's body: turns the centres of the cells a cat has entered into a dense
// list of points with rounded corners, each point tagged with its cell, its direction of travel
// and whether it is the cell's middle or its exit. Pure functions of their arguments; must not
// depend on the engine beyond engine/math.h, nor on the board.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/math.h"

namespace whiskers {

/// Heading of the movement code. Not the level file's 0-3 clockwise coding: see Worm.
enum class Direction { top = 0, bottom = 1, left = 2, right = 3 };

/// Which quarter of the corner circle a turn uses, by its start angle 0, 90, 180, 270 degrees.
enum class Quadrant { q1 = 0, q2 = 1, q3 = 2, q4 = 3 };

/// World direction of travel: top is +y, right is +x.
wk::Vec2 DirectionVector(Direction d);

/// One point of a body path.
struct tile {
  wk::Vec2 position;
  /// Last point generated for its cell in the direction of travel (the cell's exit; for the
  /// head cell, its centre).
  bool isEndOfTile = false;
  /// Marks its cell's middle.
  bool isCenterPoint = false;
  /// Centre of the cell the point belongs to.
  wk::Vec2 center;
  /// Direction of travel when leaving that cell.
  Direction direction = Direction::top;
};

/// Scene values of the body geometry. The defaults are the component's own; the cat template
/// sets radius 0.5 (half a cell), which is the only radius at which corners meet the straight
/// pieces and every half cell gets at least two points.
struct BodyGeometry {
  /// Points per full circle of `radius`; sets the point spacing.
  int numbertile = 20;
  /// Radius of the corner circle, world units.
  float radius = 2;
  /// How much a corner is tightened, 0 to 1.
  float percentConner = 0.5f;

  /// Point spacing d, world units: 2 * radius * sin(s / 2), s = 360 / numbertile (integer).
  float DistanceOfTwoPoint() const;

  /// ceil(|end - start| / d) evenly spaced points from start to end, both included; empty when
  /// the points coincide; a single point is the start.
  std::vector<wk::Vec2> StraightGener(wk::Vec2 startPoint, wk::Vec2 endPoint) const;
  /// A cell's halves: first cell (half, start) centre -> exit; last cell (half, !start)
  /// entry -> centre; a straight middle cell entry -> centre followed by centre -> exit.
  std::vector<wk::Vec2> StraightGener(wk::Vec2 tilePosition, Direction direction, bool half,
                                      bool start) const;
  /// Points of middle cell `tileIndex`: straight halves, or the corner when the road turns
  /// there (then `direction` becomes the new direction and isConner is set).
  std::vector<wk::Vec2> CheckConner(const std::vector<wk::Vec2>& tiles, int tileIndex,
                                    Direction& direction, bool& isConner) const;
  /// The corner points around corner centre `centerConner` of the cell at `centerTile`, from
  /// the quadrant's start angle side (P0) to its end (P1), tightened by percentConner.
  std::vector<wk::Vec2> QuadrantGener(wk::Vec2 centerConner, wk::Vec2 centerTile,
                                      Quadrant quadrant) const;
  /// `countPoint` arc points around `centerConner` of radius `newRadius`, starting one step
  /// after the quadrant's start angle.
  std::vector<wk::Vec2> QuadrantGener(wk::Vec2 centerConner, int countPoint, float newRadius,
                                      Quadrant quadrant) const;
};

/// New direction of travel after cell `tileIndex` (towards tiles[tileIndex + 1]), written to
/// `direction`; returns the corner centre of the turn.
wk::Vec2 CenterOfConner(const std::vector<wk::Vec2>& tiles, int tileIndex, Direction& direction);
wk::Vec2 CenterOfConner(wk::Vec2 current, wk::Vec2 next, Direction& direction);
/// The corner of the cell at `current` on its entry edge, on the side of the new direction.
wk::Vec2 Center(wk::Vec2 current, Direction oldDirection, Direction newDirection);
/// Quadrant of a corner centre relative to its cell centre.
Quadrant QuadrantOf(wk::Vec2 centerConner, wk::Vec2 centerTile);

/// Index of the points of a path by position. Finds the exact duplicates that the merge drops
/// and the "first point within 1e-5" that every per-point check asks for, both in constant time.
class PointIndex {
 public:
  /// Forgets every point; keeps its memory for the next path.
  void Clear();
  /// Records point `index` at `p`.
  void Add(wk::Vec2 p, int index);
  /// True if a point exactly equal to `p` was recorded.
  bool ContainsExact(wk::Vec2 p, const std::vector<tile>& pathTile) const;
  /// The lowest recorded index whose point lies within 1e-5 of `p` (squared distance below
  /// 1e-10), or -1.
  int FindFirst(wk::Vec2 p, const std::vector<tile>& pathTile) const;

 private:
  static uint64_t Key(int64_t bx, int64_t by);
  static int64_t Bucket(float v);
  /// Slot of `key`: where it is, or the empty slot where it would go.
  size_t Probe(uint64_t key) const;
  void Grow();
  // Open addressing over squares of 1e-4: each slot holds the latest point of its square, and
  // each point the one before it in the same square (-1 ends the chain). Flat arrays, so a
  // rebuilt path allocates nothing once the index has grown to its size.
  std::vector<int> slots_;
  std::vector<uint64_t> keys_;   // by point index
  std::vector<int> next_;        // by point index
  size_t used_ = 0;
};

/// Appends one cell's points to `pathTile` as tiles of the cell at `centerPoint` leaving it in
/// `direction`, sets their end and centre flags (a corner is reversed when the path arrives at
/// its far end), and drops the points whose position is already on the path.
void MergePath(std::vector<tile>& pathTile, PointIndex& index, const std::vector<wk::Vec2>& points,
               wk::Vec2 centerPoint, bool isConner, Direction direction);

/// Appends the points of cell `tileIndex` of the road `tiles`; `direction` is the direction of
/// travel into the cell and becomes the one out of it.
void PathTileGeneration(const BodyGeometry& geometry, const std::vector<wk::Vec2>& tiles,
                        int tileIndex, Direction& direction, std::vector<tile>& pathTile,
                        PointIndex& index);

/// The whole body path of a road of cell centres (start cell first), from the start cell's
/// centre to the head cell's centre. `direction` goes in as the direction of travel in the
/// first cell and comes out as the direction at the head. `index` (optional) is rebuilt for
/// the result.
std::vector<tile> GenerTile(const BodyGeometry& geometry, const std::vector<wk::Vec2>& road,
                            Direction& direction, PointIndex* index = nullptr);

/// The points of a visible body as they are drawn: a point where the path folds back on itself
/// (the last arc point of a corner lies a little beyond the end of the arc) is replaced by the
/// point before it, so the band and the head's turn follow the corner smoothly. Same count.
std::vector<wk::Vec2> SmoothFoldBacks(const std::vector<wk::Vec2>& points);

/// The points given to the body's line: SmoothFoldBacks, and the inner points of straight runs
/// set onto the run's first point, so a straight run is drawn as one piece. Same count.
std::vector<wk::Vec2> DrawnBodyLine(const std::vector<wk::Vec2>& points);

/// Rotation in degrees (counter-clockwise about the screen axis) that turns a node's local up
/// axis along `v`.
float RotationTowards(wk::Vec2 v);

}  // namespace whiskers
