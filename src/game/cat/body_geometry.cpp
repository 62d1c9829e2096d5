// Body path geometry of a cat: straight halves, corners, the merge into one tagged point list.
#include "game/cat/body_geometry.h"

#include <cmath>

namespace whiskers {

using wk::Vec2;

namespace {

// Angles run counterclockwise from the x axis: 90 degrees gives (0, radius).
Vec2 Polar(float radius, float degrees) {
  const float a = degrees * wk::kDeg2Rad;
  return {radius * std::cos(a), radius * std::sin(a)};
}

// Each quadrant spans the 90 degrees counterclockwise from this angle.
float StartAngle(Quadrant q) {
  switch (q) {
    case Quadrant::q1: return 0;
    case Quadrant::q2: return 90;
    case Quadrant::q3: return 180;
    case Quadrant::q4: return 270;
  }
  return 0;
}

// Midpoints of the edges through which a cat moving in `d` enters and leaves the cell at p.
Vec2 Entry(Vec2 p, Direction d) { return p - DirectionVector(d) * 0.5f; }
// The exit of one cell is the entry of the next one along the road: going up from (2, 3), both are
// (2, 3.5). That is why neighbouring pieces meet.
Vec2 Exit(Vec2 p, Direction d) { return p + DirectionVector(d) * 0.5f; }

}  // namespace

Vec2 DirectionVector(Direction d) {
  switch (d) {
    case Direction::top: return {0, 1};
    case Direction::bottom: return {0, -1};
    case Direction::left: return {-1, 0};
    case Direction::right: return {1, 0};
  }
  return {};
}

// The chord between neighbouring points when numbertile points divide the circle. The division is
// in whole degrees: 50 points give 7, not 7.2. With numbertile 0 or above 360 the angle is 0 and
// so is the spacing.
float BodyGeometry::DistanceOfTwoPoint() const {
  const int s = numbertile != 0 ? 360 / numbertile : 0;
  return (Vec2(radius, 0) - Polar(radius, static_cast<float>(s))).Magnitude();
}

std::vector<Vec2> BodyGeometry::StraightGener(Vec2 startPoint, Vec2 endPoint) const {
  const float d = DistanceOfTwoPoint();
  const float len = Vec2::Distance(startPoint, endPoint);
  // A corner that is not tightened asks for segments of no length and relies on getting no points
  // for them.
  if (len <= 0) return {};
  // A zero spacing would ask for infinitely many points; the two ends are the honest answer.
  const int n = d > 0 ? static_cast<int>(std::ceil(len / d)) : 2;
  if (n < 1) return {};
  std::vector<Vec2> out;
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    if (n > 1 && i == n - 1) {
      out.push_back(endPoint);  // exactly, so that segments meeting here share the point
      break;
    }
    const float t = n > 1 ? wk::Clamp01(static_cast<float>(i) / static_cast<float>(n - 1)) : 0.0f;
    out.push_back(startPoint + (endPoint - startPoint) * t);
  }
  return out;
}

std::vector<Vec2> BodyGeometry::StraightGener(Vec2 p, Direction direction, bool half,
                                              bool start) const {
  // The first cell of a road runs from its centre to the exit, the last one from its entry to the
  // centre.
  if (half) return start ? StraightGener(p, Exit(p, direction)) : StraightGener(Entry(p, direction), p);
  // Built as two halves so that the centre p is itself one of the points, which MergePath needs to
  // mark it. The joint can appear twice here; MergePath drops the repeat.
  std::vector<Vec2> out = StraightGener(Entry(p, direction), p);
  std::vector<Vec2> second = StraightGener(p, Exit(p, direction));
  out.insert(out.end(), second.begin(), second.end());
  return out;
}

// Tells in which quadrant around the arc's centre c the tile centre t lies. Corner centres are
// offset by 0.5 on both axes, so ties, which would fall to q4, do not arise for them.
Quadrant QuadrantOf(Vec2 c, Vec2 t) {
  if (c.x < t.x && c.y < t.y) return Quadrant::q1;
  if (c.x > t.x && c.y < t.y) return Quadrant::q2;
  if (c.x > t.x && c.y > t.y) return Quadrant::q3;
  return Quadrant::q4;
}

std::vector<Vec2> BodyGeometry::CheckConner(const std::vector<Vec2>& tiles, int tileIndex,
                                            Direction& direction, bool& isConner) const {
  // Works on a copy, so that the old heading is still there to compare with; a changed heading is
  // what makes the tile a corner.
  Direction d2 = direction;
  const Vec2 c = CenterOfConner(tiles, tileIndex, d2);
  const Vec2 t = tiles[static_cast<size_t>(tileIndex)];
  if (d2 == direction) {
    isConner = false;
    return StraightGener(t, direction, false, false);
  }
  direction = d2;
  isConner = true;
  return QuadrantGener(c, t, QuadrantOf(c, t));
}

Vec2 CenterOfConner(const std::vector<Vec2>& tiles, int tileIndex, Direction& direction) {
  // Reads the tile after tileIndex, so the last tile must not be passed.
  return CenterOfConner(tiles[static_cast<size_t>(tileIndex)], tiles[static_cast<size_t>(tileIndex) + 1],
                        direction);
}

Vec2 CenterOfConner(Vec2 current, Vec2 next, Direction& direction) {
  const Direction old = direction;
  Direction nw = old;
  // Only a turn to the side is recognised. The step must be exactly 1, so tile centres must lie
  // one whole unit apart; anything else keeps the old heading.
  if (old == Direction::top || old == Direction::bottom) {
    if (next.x == current.x + 1) nw = Direction::right;
    else if (next.x == current.x - 1) nw = Direction::left;
  } else {
    if (next.y == current.y + 1) nw = Direction::top;
    else if (next.y == current.y - 1) nw = Direction::bottom;
  }
  direction = nw;
  return Center(current, old, nw);
}

// The centre of the arc is the cell corner shared by the entry and exit edges. Going up and
// turning right at (2, 3), the edges are the bottom and the right one, so the centre is (2.5,
// 2.5).
Vec2 Center(Vec2 p, Direction oldDirection, Direction newDirection) {
  using D = Direction;
  const float x = p.x, y = p.y;
  switch (oldDirection) {
    case D::top:
      if (newDirection == D::right) return {x + 0.5f, y - 0.5f};
      if (newDirection == D::left) return {x - 0.5f, y - 0.5f};
      break;
    case D::bottom:
      if (newDirection == D::right) return {x + 0.5f, y + 0.5f};
      if (newDirection == D::left) return {x - 0.5f, y + 0.5f};
      break;
    case D::left:
      if (newDirection == D::top) return {x + 0.5f, y + 0.5f};
      if (newDirection == D::bottom) return {x + 0.5f, y - 0.5f};
      break;
    case D::right:
      if (newDirection == D::top) return {x - 0.5f, y + 0.5f};
      if (newDirection == D::bottom) return {x - 0.5f, y - 0.5f};
      break;
  }
  return p;  // no turn: not used
}

// Builds a corner as straight, arc, straight, in counterclockwise order whatever the direction of
// travel; MergePath reverses it when needed. percentConner 0 keeps the full arc around cc, and 1
// pulls it into a sharp corner at the tile centre t.
std::vector<Vec2> BodyGeometry::QuadrantGener(Vec2 cc, Vec2 t, Quadrant quadrant) const {
  const float r = radius;
  const int n = numbertile;
  const float p = wk::Clamp01(percentConner);
  const float a0 = StartAngle(quadrant);
  // With numbertile 40 this is 10 steps of 9 degrees, so a1 is exactly a0 + 90; the full quarter
  // turn needs a count divisible by 4.
  const int quarter = n / 4;
  const float step = n != 0 ? 360.0f / static_cast<float>(n) : 0.0f;
  const float a1 = a0 + step * static_cast<float>(quarter);

  const Vec2 p0 = cc + Polar(r, a0);
  const Vec2 p1 = cc + Polar(r, a1);
  const Vec2 ccTight = cc + (t - cc) * p;
  // A smooth ramp from 0 to 1 that is flat at both ends. At p = 0.5 it gives 0.75 - 0.25 = 0.5,
  // half the radius.
  const float h = 3 * p * p - 2 * p * p * p;
  const float rTight = r * (1 - h);
  const Vec2 q1 = ccTight + Polar(rTight, a0);
  const Vec2 q2 = ccTight + Polar(rTight, a1);

  std::vector<Vec2> seg1 = StraightGener(p0, q1);
  std::vector<Vec2> seg2 = StraightGener(q2, p1);
  // The straights use up part of the corner's points: with quarter 10 and 3 points in each
  // straight, the arc gets 10 - 3 - 3 + 2 = 6. std::clamp needs its upper bound, quarter, to be at
  // least 0.
  const int countPoint = std::clamp(
      quarter - static_cast<int>(seg1.size()) - static_cast<int>(seg2.size()) + 2, 0, quarter);
  std::vector<Vec2> arc = QuadrantGener(ccTight, countPoint, rTight, quadrant);

  std::vector<Vec2> out;
  out.reserve(seg1.size() + arc.size() + seg2.size());
  out.insert(out.end(), seg1.begin(), seg1.end());
  out.insert(out.end(), arc.begin(), arc.end());
  out.insert(out.end(), seg2.begin(), seg2.end());
  return out;
}

std::vector<Vec2> BodyGeometry::QuadrantGener(Vec2 cc, int countPoint, float newRadius,
                                              Quadrant quadrant) const {
  std::vector<Vec2> out;
  const float p = wk::Clamp01(percentConner);
  const float denom = (1 - p) * static_cast<float>(numbertile);
  // A fully tightened corner has radius 0: every arc point is its centre (and the angle step
  // would divide by zero).
  const float step = denom != 0 ? 360.0f / denom : 0.0f;
  float a = StartAngle(quadrant);
  for (int i = 0; i < countPoint; ++i) {
    // The step is added before the first point, so the start angle itself is not produced; the
    // straight leading up to the arc ends there.
    a += step;
    out.push_back(cc + Polar(newRadius, a));
  }
  return out;
}

// ---------------------------------------------------------------- PointIndex

int64_t PointIndex::Bucket(float v) {
  // floor keeps all squares equally wide. Truncation would put -0.00005 and 0.00005 into the same
  // square, making the one around zero twice as wide.
  return static_cast<int64_t>(std::floor(static_cast<double>(v) * 1e4));
}

// Unsigned arithmetic, so overflow wraps harmlessly. The shift folds high bits into the low ones
// that Probe uses. Two squares sharing a key would merely share a chain, as the lookups compare
// positions too.
uint64_t PointIndex::Key(int64_t bx, int64_t by) {
  uint64_t h = static_cast<uint64_t>(bx) * 0x9E3779B97F4A7C15ull ^ (static_cast<uint64_t>(by) + 0x632BE59BD9B4E019ull);
  return h ^ (h >> 29);
}

// slots_ keeps its size, so an index used again for another path need not grow from the start.
void PointIndex::Clear() {
  std::fill(slots_.begin(), slots_.end(), -1);
  keys_.clear();
  next_.clear();
  used_ = 0;
}

// Returns the slot holding the key, or the empty slot where it belongs. The mask needs a
// power-of-two size, and the loop needs an empty slot to stop at; Grow and the half-full limit in
// Add provide both.
size_t PointIndex::Probe(uint64_t key) const {
  const size_t mask = slots_.size() - 1;
  size_t s = static_cast<size_t>(key) & mask;
  while (slots_[s] >= 0 && keys_[static_cast<size_t>(slots_[s])] != key) s = (s + 1) & mask;
  return s;
}

void PointIndex::Grow() {
  std::vector<int> old = std::move(slots_);
  slots_.assign(std::max<size_t>(64, old.size() * 2), -1);
  // Only the chain heads move to new slots; the links in next_ are tile indices and stay valid.
  for (int head : old)
    if (head >= 0) slots_[Probe(keys_[static_cast<size_t>(head)])] = head;
}

// `index` is the tile's position in the path and must be added once only: adding a chain's head
// again would link it to itself and make the chain endless.
void PointIndex::Add(Vec2 p, int index) {
  if (slots_.empty() || (used_ + 1) * 2 > slots_.size()) Grow();
  const uint64_t key = Key(Bucket(p.x), Bucket(p.y));
  const size_t i = static_cast<size_t>(index);
  if (keys_.size() <= i) {
    keys_.resize(i + 1, 0);
    next_.resize(i + 1, -1);
  }
  keys_[i] = key;
  const size_t s = Probe(key);
  if (slots_[s] < 0) ++used_;
  // The old head must be saved before the slot is overwritten, or the rest of the chain is lost.
  next_[i] = slots_[s];
  slots_[s] = index;
}

bool PointIndex::ContainsExact(Vec2 p, const std::vector<tile>& pathTile) const {
  if (slots_.empty()) return false;
  // Equal coordinates fall into the same square, so one chain is enough. pathTile must be the list
  // the indices refer to and must reach the highest of them.
  for (int i = slots_[Probe(Key(Bucket(p.x), Bucket(p.y)))]; i >= 0; i = next_[static_cast<size_t>(i)])
    if (pathTile[static_cast<size_t>(i)].position == p) return true;
  return false;
}

int PointIndex::FindFirst(Vec2 p, const std::vector<tile>& pathTile) const {
  if (slots_.empty()) return -1;
  // Points within 1e-5 lie in this square or a neighbouring one (squares are 1e-4 wide).
  const int64_t bx = Bucket(p.x), by = Bucket(p.y);
  int best = -1;
  for (int64_t dx = -1; dx <= 1; ++dx)
    for (int64_t dy = -1; dy <= 1; ++dy)
      for (int i = slots_[Probe(Key(bx + dx, by + dy))]; i >= 0; i = next_[static_cast<size_t>(i)]) {
        // Chains start with the latest addition, so the search goes on through all nine squares to
        // find the lowest index.
        if (best >= 0 && i >= best) continue;
        if (static_cast<size_t>(i) < pathTile.size() && wk::SamePoint(pathTile[static_cast<size_t>(i)].position, p))
          best = i;
      }
  return best;
}

// ---------------------------------------------------------------- merge and whole path

void MergePath(std::vector<tile>& pathTile, PointIndex& index, const std::vector<Vec2>& points,
               Vec2 centerPoint, bool isConner, Direction direction) {
  if (points.empty()) return;
  const int n = static_cast<int>(points.size());
  std::vector<tile> batch;
  batch.reserve(points.size());
  auto make = [&](int i) {
    tile t;
    t.position = points[static_cast<size_t>(i)];
    t.center = centerPoint;
    t.direction = direction;
    return t;
  };
  if (!isConner) {
    for (int i = 0; i < n; ++i) {
      tile t = make(i);
      t.isEndOfTile = i == n - 1;
      t.isCenterPoint = wk::SamePoint(t.position, centerPoint);
      batch.push_back(t);
    }
  } else {
    // Corner points need not pass through the tile centre, so the centre mark goes by position in
    // the list: with 12 points it is points[7] in order and points[5] in reverse.
    const int k = n / 2;
    bool inOrder = true;
    if (!pathTile.empty()) {
      const Vec2 last = pathTile.back().position;
      // Starts from the end nearer to the path so far. Going up and turning right at (2, 3) with
      // radius 0.5, the arc runs from (2.5, 3) to (2, 2.5); the path ended at (2, 2.5), so the
      // points are taken backwards.
      inOrder = Vec2::Distance(last, points.front()) < Vec2::Distance(last, points.back());
    }
    if (inOrder) {
      for (int i = 0; i < n; ++i) {
        tile t = make(i);
        t.isEndOfTile = i == n - 1;
        t.isCenterPoint = i == k + 1;
        batch.push_back(t);
      }
    } else {
      for (int i = n - 1; i >= 0; --i) {
        tile t = make(i);
        t.isEndOfTile = i == 0;
        t.isCenterPoint = i == k - 1;
        batch.push_back(t);
      }
    }
  }
  // Keeping the first tile of every position in order of first appearance is the same as
  // appending only the positions not on the path yet, since the path is already free of
  // duplicates: constant time per point instead of a pass over the whole path.
  for (const tile& t : batch) {
    // A repeated point is dropped with its marks; the tile already on the path keeps its own.
    if (index.ContainsExact(t.position, pathTile)) continue;
    // Must precede push_back, while the size is still the index the new tile will get.
    index.Add(t.position, static_cast<int>(pathTile.size()));
    pathTile.push_back(t);
  }
}

void PathTileGeneration(const BodyGeometry& geometry, const std::vector<Vec2>& tiles, int i,
                        Direction& direction, std::vector<tile>& pathTile, PointIndex& index) {
  const int last = static_cast<int>(tiles.size()) - 1;
  std::vector<Vec2> points;
  bool isConner = false;
  if (i != 0 && i != last) {
    // May change `direction`, which the next tile then starts from, so tiles have to be processed
    // in road order. The points of a corner tile carry the new heading.
    points = geometry.CheckConner(tiles, i, direction, isConner);
  } else {
    points = geometry.StraightGener(tiles[static_cast<size_t>(i)], direction, true, i == 0);
  }
  MergePath(pathTile, index, points, tiles[static_cast<size_t>(i)], isConner, direction);
}

// `direction` comes in as the heading at the first tile and goes out as the heading at the last. A
// given `index` is emptied first and afterwards matches the returned path, ready for FindFirst.
std::vector<tile> GenerTile(const BodyGeometry& geometry, const std::vector<Vec2>& road,
                            Direction& direction, PointIndex* index) {
  PointIndex local;
  PointIndex& idx = index ? *index : local;
  idx.Clear();
  std::vector<tile> pathTile;
  pathTile.reserve(road.size() * 8);
  for (int i = 0; i < static_cast<int>(road.size()); ++i)
    PathTileGeneration(geometry, road, i, direction, pathTile, idx);
  return pathTile;
}

std::vector<Vec2> SmoothFoldBacks(const std::vector<Vec2>& points) {
  std::vector<Vec2> out = points;
  for (size_t i = 1; i + 1 < out.size(); ++i) {
    // Compares with the previous point as already moved. Points at x = 0, 2, 1, 3 become 0, 0, 1,
    // 3: the 2 folds back and is moved, after which the 1 runs forward. The count and both ends
    // stay the same.
    const Vec2 d0 = out[i] - out[i - 1], d1 = points[i + 1] - out[i];
    if (Vec2::Dot(d0, d1) < 0) out[i] = out[i - 1];
  }
  return out;
}

std::vector<Vec2> DrawnBodyLine(const std::vector<Vec2>& points) {
  const std::vector<Vec2> smooth = SmoothFoldBacks(points);
  std::vector<Vec2> out = smooth;
  for (size_t i = 1; i + 1 < out.size(); ++i) {
    const Vec2 d0 = smooth[i] - out[i - 1], d1 = smooth[i + 1] - smooth[i];
    const float cross = d0.x * d1.y - d0.y * d1.x;
    // Points inside a straight run collapse onto its start: x = 0, 1, 2, 3 becomes 0, 0, 0, 3.
    // Scaling by both lengths makes the limit one of angle, and a step of zero length passes too.
    if (Vec2::Dot(d0, d1) >= 0 && std::abs(cross) <= 1e-6f * d0.Magnitude() * d1.Magnitude())
      out[i] = out[i - 1];
  }
  return out;
}

// Degrees counterclockwise from straight up: up is 0, left is 90, right is -90.
float RotationTowards(Vec2 v) { return std::atan2(-v.x, v.y) * wk::kRad2Deg; }

}  // namespace whiskers
