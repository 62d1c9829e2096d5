// Body path geometry: the worked examples with exact numbers, and properties of whole paths.
#include "game/cat/body_geometry.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace whiskers {
namespace {

using wk::Vec2;

// The cat template's values: half-cell corners, 20 points per circle, half tightened.
BodyGeometry Scene() { return BodyGeometry{20, 0.5f, 0.5f}; }

void ExpectNear(Vec2 a, Vec2 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
}

TEST(BodyGeometry, SpacingOfSceneAndDefaultRadius) {
  EXPECT_NEAR(Scene().DistanceOfTwoPoint(), 0.15643f, 1e-5f);
  EXPECT_NEAR(BodyGeometry{}.DistanceOfTwoPoint(), 0.62574f, 1e-5f);
  // 360 / numbertile is whole-number division: 7 points give 51 degree steps.
  EXPECT_NEAR((BodyGeometry{7, 0.5f, 0.5f}).DistanceOfTwoPoint(), 2 * 0.5f * std::sin(25.5f * wk::kDeg2Rad), 1e-6f);
}

TEST(BodyGeometry, StraightSegment) {
  const BodyGeometry g = Scene();
  EXPECT_TRUE(g.StraightGener(Vec2{1, 1}, Vec2{1, 1}).empty());
  const auto half = g.StraightGener(Vec2{0, 0}, Vec2{0, 0.5f});
  ASSERT_EQ(half.size(), 4u);  // ceil(0.5 / 0.15643)
  EXPECT_EQ(half.front(), Vec2(0, 0));
  EXPECT_EQ(half.back(), Vec2(0, 0.5f));
  ExpectNear(half[1], {0, 1.0f / 6}, "second point");
  // The default radius spaces points wider than half a cell: one point, the segment's start.
  const auto one = BodyGeometry{}.StraightGener(Vec2{2, 3}, Vec2{2.5f, 3});
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0], Vec2(2, 3));
}

TEST(BodyGeometry, OneCellRoadIsCentreToExit) {
  Direction dir = Direction::top;
  const auto path = GenerTile(Scene(), {{0, 0}}, dir);
  ASSERT_EQ(path.size(), 4u);
  const Vec2 expected[] = {{0, 0}, {0, 1.0f / 6}, {0, 1.0f / 3}, {0, 0.5f}};
  for (size_t i = 0; i < 4; ++i) ExpectNear(path[i].position, expected[i], "one-cell point");
  EXPECT_TRUE(path[0].isCenterPoint);
  EXPECT_FALSE(path[0].isEndOfTile);
  EXPECT_TRUE(path[3].isEndOfTile);
  EXPECT_FALSE(path[3].isCenterPoint);
  for (const tile& t : path) {
    EXPECT_EQ(t.center, Vec2(0, 0));
    EXPECT_EQ(t.direction, Direction::top);
  }
  EXPECT_EQ(dir, Direction::top);
}

TEST(BodyGeometry, StraightTwoCellsShareTheEdgePoint) {
  Direction dir = Direction::right;
  const auto path = GenerTile(Scene(), {{0, 0}, {1, 0}}, dir);
  ASSERT_EQ(path.size(), 7u);
  for (size_t i = 0; i < 7; ++i) ExpectNear(path[i].position, {static_cast<float>(i) / 6, 0}, "straight point");
  // The shared edge point belongs to the start cell, as its exit.
  EXPECT_TRUE(path[3].isEndOfTile);
  EXPECT_EQ(path[3].center, Vec2(0, 0));
  EXPECT_EQ(path[4].center, Vec2(1, 0));
  // Only the head cell's centre is both centre and end.
  int both = 0;
  for (const tile& t : path) both += t.isCenterPoint && t.isEndOfTile;
  EXPECT_EQ(both, 1);
  EXPECT_TRUE(path[6].isCenterPoint && path[6].isEndOfTile);
  EXPECT_EQ(dir, Direction::right);
}

TEST(BodyGeometry, QuarterCornerInFirstQuadrant) {
  const BodyGeometry g = Scene();
  const Vec2 cc{0, 0}, t{0.5f, 0.5f};  // the lower-left corner of the cell
  ASSERT_EQ(QuadrantOf(cc, t), Quadrant::q1);
  const auto pts = g.QuadrantGener(cc, t, Quadrant::q1);
  ASSERT_EQ(pts.size(), 7u);
  ExpectNear(pts[0], {0.5f, 0}, "P0");
  ExpectNear(pts[1], {0.5f, 0.25f}, "Q1");
  const Vec2 tight{0.25f, 0.25f};
  for (int k = 0; k < 3; ++k) {
    const float a = (36.0f * static_cast<float>(k + 1)) * wk::kDeg2Rad;
    ExpectNear(pts[2 + static_cast<size_t>(k)], tight + Vec2(std::cos(a), std::sin(a)) * 0.25f, "arc point");
  }
  ExpectNear(pts[5], {0.25f, 0.5f}, "Q2");
  ExpectNear(pts[6], {0, 0.5f}, "P1");
  // The last arc point lies slightly beyond Q2 (108 degrees).
  EXPECT_LT(pts[4].x, 0.25f);
}

TEST(BodyGeometry, CornerCentresOfEveryTurn) {
  struct Case { Direction old, nw; Vec2 next, corner; };
  const Vec2 p{3, 2};
  const Case cases[] = {
      {Direction::top, Direction::right, {4, 2}, {3.5f, 1.5f}},
      {Direction::top, Direction::left, {2, 2}, {2.5f, 1.5f}},
      {Direction::bottom, Direction::right, {4, 2}, {3.5f, 2.5f}},
      {Direction::bottom, Direction::left, {2, 2}, {2.5f, 2.5f}},
      {Direction::left, Direction::top, {3, 3}, {3.5f, 2.5f}},
      {Direction::left, Direction::bottom, {3, 1}, {3.5f, 1.5f}},
      {Direction::right, Direction::top, {3, 3}, {2.5f, 2.5f}},
      {Direction::right, Direction::bottom, {3, 1}, {2.5f, 1.5f}},
  };
  for (const Case& c : cases) {
    Direction d = c.old;
    const Vec2 corner = CenterOfConner(p, c.next, d);
    EXPECT_EQ(d, c.nw);
    EXPECT_EQ(corner, c.corner);
    // Both edge midpoints of the turn lie half a cell from the corner.
    EXPECT_NEAR(Vec2::Distance(corner, p - DirectionVector(c.old) * 0.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(Vec2::Distance(corner, p + DirectionVector(c.nw) * 0.5f), 0.5f, 1e-6f);
  }
  Direction straight = Direction::top;
  CenterOfConner(p, {3, 3}, straight);
  EXPECT_EQ(straight, Direction::top);
}

TEST(BodyGeometry, CornerIsReversedWhenTheRoadArrivesAtItsEnd) {
  Direction dir = Direction::top;
  const auto path = GenerTile(Scene(), {{0, 0}, {0, 1}, {1, 1}}, dir);
  EXPECT_EQ(dir, Direction::right);
  // 4 (start half) + 7 (corner: its ends come from sines and cosines, so they stay beside the
  // exactly computed edge midpoints) + 4 (head half).
  ASSERT_EQ(path.size(), 15u);
  const Vec2 tight{0.25f, 0.75f};
  auto arc = [&](float deg) { return tight + Vec2(std::cos(deg * wk::kDeg2Rad), std::sin(deg * wk::kDeg2Rad)) * 0.25f; };
  // Travel order through the corner: from P1 (0, 0.5) to P0 (0.5, 1).
  const Vec2 corner[] = {{0, 0.5f}, {0, 0.75f}, arc(198), arc(162), arc(126), {0.25f, 1}, {0.5f, 1}};
  for (size_t i = 0; i < 7; ++i) {
    ExpectNear(path[4 + i].position, corner[i], "corner point");
    EXPECT_EQ(path[4 + i].center, Vec2(0, 1));
    EXPECT_EQ(path[4 + i].direction, Direction::right);
  }
  EXPECT_TRUE(path[10].isEndOfTile);
  EXPECT_TRUE(path[8].isCenterPoint);  // list index k - 1 = 2 of the corner list
  for (size_t i = 4; i < 11; ++i) {
    EXPECT_EQ(path[i].isCenterPoint, i == 8) << i;
    EXPECT_EQ(path[i].isEndOfTile, i == 10) << i;
  }
  ExpectNear(path.back().position, {1, 1}, "head centre");
  EXPECT_EQ(path[0].direction, Direction::top);
}

TEST(BodyGeometry, CornerInTravelOrderWhenArrivingAtItsStart) {
  // Heading left into (0, 0) and turning down: the corner centre is the cell's lower-right
  // corner (q2, start angle 90), whose P0 (0.5, 0) is where the road comes in.
  Direction dir = Direction::left;
  const auto path = GenerTile(Scene(), {{1, 0}, {0, 0}, {0, -1}}, dir);
  EXPECT_EQ(dir, Direction::bottom);
  ASSERT_EQ(QuadrantOf({0.5f, -0.5f}, {0, 0}), Quadrant::q2);
  int corner = 0;
  for (const tile& t : path)
    if (t.center == Vec2(0, 0)) ++corner;
  EXPECT_EQ(corner, 7);
  ExpectNear(path[4].position, {0.5f, 0}, "P0 first");
  EXPECT_TRUE(path[8].isCenterPoint);  // list index k + 1 = 4
  EXPECT_TRUE(path[10].isEndOfTile);
}

TEST(BodyGeometry, DefaultRadiusGivesSinglePointHalves) {
  Direction dir = Direction::right;
  const auto path = GenerTile(BodyGeometry{}, {{0, 0}, {1, 0}}, dir);
  // Each half is one point at its segment's start: the centre, then the entry edge.
  ASSERT_EQ(path.size(), 2u);
  EXPECT_EQ(path[0].position, Vec2(0, 0));
  EXPECT_EQ(path[1].position, Vec2(0.5f, 0));
}

TEST(BodyGeometry, FullyTightenedCornerHasNoNaN) {
  const BodyGeometry g{20, 0.5f, 1.0f};
  for (const Vec2& p : g.QuadrantGener({0, 0}, {0.5f, 0.5f}, Quadrant::q1)) {
    EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y));
  }
}

TEST(PointIndex, FindsTheFirstPointWithinTolerance) {
  std::vector<tile> pts(3);
  pts[0].position = {1, 1};
  pts[1].position = {1.000004f, 1};
  pts[2].position = {2, 2};
  PointIndex idx;
  for (int i = 0; i < 3; ++i) idx.Add(pts[static_cast<size_t>(i)].position, i);
  EXPECT_EQ(idx.FindFirst({1.000004f, 1}, pts), 0);
  EXPECT_EQ(idx.FindFirst({1.000009f, 1}, pts), 0);  // near both: the first wins
  EXPECT_EQ(idx.FindFirst({1.0001f, 1}, pts), -1);
  EXPECT_EQ(idx.FindFirst({2, 2.000009f}, pts), 2);
  // Across a bucket border.
  pts[2].position = {0.299996f, 0};
  idx.Clear();
  for (int i = 0; i < 3; ++i) idx.Add(pts[static_cast<size_t>(i)].position, i);
  EXPECT_EQ(idx.FindFirst({0.300003f, 0}, pts), 2);
  EXPECT_TRUE(idx.ContainsExact({0.299996f, 0}, pts));
  EXPECT_FALSE(idx.ContainsExact({0.299997f, 0}, pts));
}

// A random self-avoiding road on a board centred like the game's (half-unit offsets included).
std::vector<Vec2> RandomRoad(std::mt19937& rng, int cells, Direction& start) {
  const int dr[] = {-1, 1, 0, 0}, dc[] = {0, 0, -1, 1};  // top, bottom, left, right in grid steps
  for (;;) {
    std::vector<std::pair<int, int>> cellsRc{{0, 0}};
    std::set<std::pair<int, int>> used{{0, 0}};
    int heading = static_cast<int>(rng() % 4);
    start = static_cast<Direction>(heading);
    bool stuck = false;
    while (static_cast<int>(cellsRc.size()) < cells && !stuck) {
      int options[3] = {heading, 0, 0};
      // straight, or one of the two turns
      if (heading <= 1) { options[1] = 2; options[2] = 3; } else { options[1] = 0; options[2] = 1; }
      // The first step always goes straight, as route finding makes it.
      if (cellsRc.size() > 1) std::shuffle(options + (rng() % 3 == 0 ? 0 : 1), options + 3, rng);
      stuck = true;
      for (int h : options) {
        auto [r, c] = cellsRc.back();
        std::pair<int, int> next{r + dr[h], c + dc[h]};
        if (used.count(next)) continue;
        used.insert(next);
        cellsRc.push_back(next);
        heading = h;
        stuck = false;
        break;
      }
    }
    if (stuck) continue;
    std::vector<Vec2> road;
    for (auto [r, c] : cellsRc) road.push_back({static_cast<float>(c) - 5.5f, 4.5f - static_cast<float>(r)});
    return road;
  }
}

TEST(BodyGeometry, WholePathsHoldTogether) {
  std::mt19937 rng(7);
  for (int trial = 0; trial < 200; ++trial) {
    Direction start;
    const int cells = 2 + static_cast<int>(rng() % 40);  // one cell: see OneCellRoadIsCentreToExit
    const auto road = RandomRoad(rng, cells, start);
    Direction dir = start;
    const auto path = GenerTile(Scene(), road, dir);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front().position, road.front());
    EXPECT_TRUE(wk::SamePoint(path.back().position, road.back()));
    std::set<std::pair<float, float>> seen;
    size_t cell = 0;
    int centres = 0, ends = 0;
    for (size_t i = 0; i < path.size(); ++i) {
      const tile& t = path[i];
      EXPECT_TRUE(seen.insert({t.position.x + 0.0f, t.position.y + 0.0f}).second) << "duplicate at " << i;
      // Halves have ceil(0.5 / d) points (1/6 apart); a corner's straight ends are two points a
      // quarter cell apart.
      if (i > 0) {
        EXPECT_LE(Vec2::Distance(t.position, path[i - 1].position), 0.25f + 1e-4f) << "gap at " << i;
      }
      // cells come in road order, each as one run
      if (!(t.center == road[cell])) {
        EXPECT_EQ(centres, 1) << "cell " << cell;
        EXPECT_EQ(ends, 1) << "cell " << cell;
        ++cell;
        ASSERT_LT(cell, road.size());
        ASSERT_EQ(t.center, road[cell]);
        centres = ends = 0;
      }
      centres += t.isCenterPoint;
      ends += t.isEndOfTile;
    }
    EXPECT_EQ(cell, road.size() - 1);
    EXPECT_TRUE(path.back().isCenterPoint && path.back().isEndOfTile);
  }
}

TEST(BodyGeometry, RotationTowardsMatchesTheHeadingTable) {
  // The head's up axis points back along the body: a cat heading up has it pointing down.
  EXPECT_NEAR(std::abs(RotationTowards({0, -1})), 180, 1e-4f);
  EXPECT_NEAR(RotationTowards({-1, 0}), 90, 1e-4f);
  EXPECT_NEAR(RotationTowards({0, 1}), 0, 1e-4f);
  EXPECT_NEAR(RotationTowards({1, 0}), -90, 1e-4f);
}

}  // namespace
}  // namespace whiskers

namespace whiskers {
namespace {

TEST(BodyGeometry, DrawnBodyNeverFoldsBack) {
  Direction dir = Direction::bottom;
  // Down into (0, 0) and left out of it: the corner's last arc point lies beyond its arc.
  const auto path = GenerTile(Scene(), {{0, 1}, {0, 0}, {-1, 0}}, dir);
  std::vector<Vec2> pts;
  for (const tile& t : path) pts.push_back(t.position);
  bool folds = false;
  for (size_t i = 1; i + 1 < pts.size(); ++i) folds |= Vec2::Dot(pts[i] - pts[i - 1], pts[i + 1] - pts[i]) < 0;
  EXPECT_TRUE(folds);  // the geometry itself does
  const auto drawn = SmoothFoldBacks(pts);
  ASSERT_EQ(drawn.size(), pts.size());
  EXPECT_EQ(drawn.front(), pts.front());
  EXPECT_EQ(drawn.back(), pts.back());
  for (size_t i = 1; i + 1 < drawn.size(); ++i)
    EXPECT_GE(Vec2::Dot(drawn[i] - drawn[i - 1], drawn[i + 1] - drawn[i]), 0) << i;
  // The line draws each straight run as one piece: its inner points sit on the run's start.
  const auto line = DrawnBodyLine(pts);
  ASSERT_EQ(line.size(), pts.size());
  std::vector<Vec2> distinct{line[0]};
  for (const Vec2& p : line)
    if (!(p == distinct.back())) distinct.push_back(p);
  EXPECT_LT(distinct.size(), pts.size() - 4);
  EXPECT_EQ(distinct.back(), pts.back());
  EXPECT_NEAR(distinct[1].y, 0.5f, 1e-6f);  // the start half (0, 1) -> (0, 0.5) is one piece
}

}  // namespace
}  // namespace whiskers
