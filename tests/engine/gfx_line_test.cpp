// Polyline tessellation: the band has the area it should, survives degenerate input, and fades
// out at its fringe or, drawn on a page's ramp, through its texture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/atlas.h"
#include "engine/graphics.h"

namespace wk {
namespace {

struct Mesh {
  std::vector<Vertex2D> v;
  std::vector<int> i;
  int triangles() const { return static_cast<int>(i.size() / 3); }
  float Area() const {  // triangles of a correct band do not overlap, so their areas add up
    float a = 0;
    for (size_t k = 0; k + 2 < i.size(); k += 3) {
      Vec2 p = v[i[k]].pos, q = v[i[k + 1]].pos, r = v[i[k + 2]].pos;
      a += std::abs((q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x)) * 0.5f;
    }
    return a;
  }
  bool Finite() const {
    for (auto& x : v)
      if (!std::isfinite(x.pos.x) || !std::isfinite(x.pos.y)) return false;
    for (int k : i)
      if (k < 0 || k >= static_cast<int>(v.size())) return false;
    return true;
  }
};

Mesh Tess(const std::vector<Vec2>& pts, float w, int caps, int corners, float feather = 0) {
  Mesh m;
  TessellatePolyline(pts, w, w, Color::White(), Color::White(), caps, corners, feather, m.v, m.i);
  return m;
}

TEST(GfxLine, StraightBandTriangleCountsAndAreas) {
  const float w = 0.5f, len = 3;
  struct Case {
    int caps;
    int triangles;
    float area;
  } cases[] = {
      {0, 2, len * w},                                    // one quad
      {1, 2 + 2 * 1, len * w + 2 * 0.5f * w * w * 0.5f},  // a triangle on each end
      {16, 2 + 2 * 16, len * w + kPi * (w / 2) * (w / 2)},  // nearly round ends
  };
  for (auto& c : cases) {
    Mesh m = Tess({{0, 0}, {len, 0}}, w, c.caps, 0);
    EXPECT_EQ(m.triangles(), c.triangles) << c.caps;
    EXPECT_NEAR(m.Area(), c.area, 0.01f) << c.caps;
  }
}

TEST(GfxLine, CornersAreFilledWithoutOverlap) {
  // An L of two unit-length legs, half width h.
  const float w = 0.4f, h = w / 2;
  std::vector<Vec2> L = {{0, 0}, {1, 0}, {1, 1}};
  // Mitred: exactly the two legs' rectangles' union, which is w * 2 legs.
  EXPECT_NEAR(Tess(L, w, 0, 0).Area(), 2 * w, 1e-4f);
  // Round: the outer square corner becomes a quarter disc.
  EXPECT_NEAR(Tess(L, w, 0, 32).Area(), 2 * w - h * h + kPi * h * h / 4, 1e-3f);
  // Turning the other way gives the same band.
  EXPECT_NEAR(Tess({{0, 0}, {1, 0}, {1, -1}}, w, 0, 32).Area(), 2 * w - h * h + kPi * h * h / 4, 1e-3f);
  // A dense, smooth arc (how a cat's body path turns): the area of an annulus quarter.
  std::vector<Vec2> arc;
  for (int k = 0; k <= 40; ++k) {
    float a = k * (kPi / 2) / 40;
    arc.push_back({std::cos(a), std::sin(a)});
  }
  float annulus = (kPi / 4) * ((1 + h) * (1 + h) - (1 - h) * (1 - h));
  EXPECT_NEAR(Tess(arc, w, 0, 4).Area(), annulus, 0.01f);
}

TEST(GfxLine, DegenerateInputGivesNoTrianglesOrFiniteOnes) {
  const float nan = std::nanf("");
  struct Case {
    const char* what;
    std::vector<Vec2> pts;
    bool empty;
  } cases[] = {
      {"no points", {}, true},
      {"one point", {{1, 1}}, true},
      {"all the same point", {{1, 1}, {1, 1}, {1, 1}}, true},
      {"duplicates along the way", {{0, 0}, {0, 0}, {1, 0}, {1, 0}, {1, 1}, {1, 1}}, false},
      {"a full reversal", {{0, 0}, {1, 0}, {0, 0}}, false},
      {"a NaN point", {{0, 0}, {nan, 0}, {1, 0}}, false},
      {"nearly equal points", {{0, 0}, {1e-7f, 0}, {1, 0}}, false},
  };
  for (auto& c : cases) {
    for (int caps : {0, 6}) {
      Mesh m = Tess(c.pts, 0.5f, caps, 6, 0.01f);
      EXPECT_TRUE(m.Finite()) << c.what;
      EXPECT_EQ(m.triangles() == 0, c.empty) << c.what;
    }
  }
  // Duplicates do not change the band.
  EXPECT_NEAR(Tess({{0, 0}, {0, 0}, {1, 0}, {1, 0}, {1, 1}}, 0.4f, 0, 0).Area(), 0.8f, 1e-4f);
}

TEST(GfxLine, FringeFadesToTransparentAndKeepsTheOuterEdge) {
  const float w = 0.5f, f = 0.02f;
  Mesh m = Tess({{0, 0}, {2, 0}}, w, 0, 0, f);
  float maxY = 0;
  int clear = 0;
  for (auto& v : m.v) {
    maxY = std::max(maxY, std::abs(v.pos.y));
    if (v.color.a == 0) ++clear;
  }
  EXPECT_NEAR(maxY, w / 2 + f / 2, 1e-5f);
  EXPECT_EQ(clear, 4) << "one transparent copy of each outline vertex";
  // A band thinner than the fringe fades rather than vanishing into a sub-pixel sliver.
  Mesh thin = Tess({{0, 0}, {2, 0}}, f / 2, 0, 0, f);
  float alpha = 0;
  for (auto& v : thin.v) alpha = std::max(alpha, v.color.a);
  EXPECT_NEAR(alpha, 0.5f, 1e-4f);
}

TEST(GfxLine, RoundEndsStayWithinAQuarterPixelWithNoMoreVerticesThanThatNeeds) {
  // A band of half width h ending at the origin, drawn at several sizes on screen (the fringe is
  // one output pixel): a big end takes all the vertices asked for; a small one fewer, as long as
  // its chords stay within a quarter pixel of the circle.
  const float h = 0.3f;
  struct Case {
    float radiusPx;
    bool fewer;
  } cases[] = {{1.5f, true}, {4, true}, {10, true}, {30, false}, {80, false}};
  for (const Case& c : cases) {
    const float px = h / c.radiusPx;
    Mesh m = Tess({{0, 0}, {2, 0}}, 2 * h + px, 10, 0, px);
    std::vector<float> angles;  // of the start cap's solid outline vertices
    for (const Vertex2D& v : m.v)
      if (v.color.a > 0 && v.pos.x < -1e-5f) angles.push_back(std::atan2(v.pos.y, v.pos.x));
    std::sort(angles.begin(), angles.end(), [](float a, float b) {
      return std::fmod(a + 2 * kPi, 2 * kPi) < std::fmod(b + 2 * kPi, 2 * kPi);
    });
    EXPECT_EQ(angles.size() < 10, c.fewer) << c.radiusPx << " px: " << angles.size() << " vertices";
    if (!c.fewer) continue;
    // From the end's side corner round to the other: every chord's middle near the circle.
    angles.insert(angles.begin(), kPi / 2);
    angles.push_back(-kPi / 2);
    for (size_t k = 0; k + 1 < angles.size(); ++k) {
      float step = std::fmod(angles[k + 1] - angles[k] + 4 * kPi, 2 * kPi);
      EXPECT_LE(h * (1 - std::cos(step / 2)) / px, 0.25f + 1e-3f) << c.radiusPx << " px";
    }
  }
}

TEST(GfxLine, ARampedBandIsOneStripAcrossWithTheRampRunningFromEdgeToEdge) {
  // Half a unit wide: the ramp's strip reaches half a pixel beyond the width, where the fringe
  // ends too. A band up to about seventy pixels across ends in two rectangles showing the ramp's
  // half disc; a wider one fans its round ends from their centres.
  const float w = 0.5f, len = 2;
  struct Case {
    const char* what;
    float pixel;
    bool discs;
  } cases[] = {{"26 pixels across", 0.02f, true}, {"101 pixels across", 0.005f, false}};
  for (const Case& c : cases) {
    const float f = c.pixel, h = (w + f) / 2;
    const int ramp = atlas::RampFor((w + f) / f);
    ASSERT_GE(ramp, 0) << c.what;
    EXPECT_EQ(ramp < atlas::kDiscs, c.discs) << c.what;
    Mesh fringed = Tess({{0, 0}, {len, 0}}, w, 10, 10, f), m;
    TessellatePolyline({{0, 0}, {len, 0}}, w, w, Color::White(), Color::White(), 10, 10, f, m.v, m.i, ramp);
    ASSERT_TRUE(m.Finite()) << c.what;
    EXPECT_LT(m.triangles(), fringed.triangles() / 2) << c.what << ": no fringe around it";
    // Covered once, out to the fringe's edge: with discs each end is an h x 2h rectangle.
    const float ends = c.discs ? 2 * (2 * h * h) : kPi * h * h;
    EXPECT_NEAR(m.Area(), len * 2 * h + ends, 0.01f) << c.what;
    const float u0 = atlas::RampU(0), u1 = atlas::RampU(1), mid = atlas::RampU(0.5f);
    for (const Vertex2D& v : m.v) {
      EXPECT_FLOAT_EQ(v.color.a, 1) << c.what << ": the ramp fades, not the colour";
      const bool body = v.pos.x > -1e-5f && v.pos.x < len + 1e-5f && v.uv.y == atlas::RampV(ramp);
      const float x = std::clamp(v.pos.x, 0.f, len), d = Vec2::Distance(v.pos, {x, 0});
      if (c.discs && !body) {
        // An end's rectangle: its flat side on the body's end edge, u along it, v out from it.
        float tu = 0, tv = 0;
        const float across = v.pos.y > 0 ? 0.f : 1.f, out = std::abs(v.pos.x - x) > 1e-5f ? 0.f : 1.f;
        atlas::DiscUv(ramp, across, out, tu, tv);
        EXPECT_FLOAT_EQ(v.uv.x, tu) << c.what << " at " << v.pos.x << ", " << v.pos.y;
        EXPECT_FLOAT_EQ(v.uv.y, tv) << c.what << " at " << v.pos.x << ", " << v.pos.y;
        continue;
      }
      EXPECT_FLOAT_EQ(v.uv.y, atlas::RampV(ramp)) << c.what;
      // The ends' centres sit in the middle of the ramp; everything else on the outline, at an
      // end of it (the ramp is the same at both).
      if (d < 1e-5f) {
        EXPECT_FLOAT_EQ(v.uv.x, mid) << c.what << " at " << v.pos.x << ", " << v.pos.y;
      } else {
        EXPECT_NEAR(d, h, 1e-5f) << c.what << " at " << v.pos.x << ", " << v.pos.y;
        EXPECT_TRUE(v.uv.x == u0 || v.uv.x == u1) << c.what << " at " << v.pos.x << ", " << v.pos.y;
      }
    }
  }
  // A turning band keeps its area as well.
  const float f = 0.005f, h = (w + f) / 2;
  std::vector<Vec2> arc;
  for (int k = 0; k <= 40; ++k) arc.push_back({std::cos(k * (kPi / 2) / 40), std::sin(k * (kPi / 2) / 40)});
  Mesh turn;
  TessellatePolyline(arc, w, w, Color::White(), Color::White(), 10, 4, f, turn.v, turn.i,
                     atlas::RampFor((w + f) / f));
  const float annulus = (kPi / 4) * ((1 + h) * (1 + h) - (1 - h) * (1 - h));
  EXPECT_NEAR(turn.Area(), annulus + kPi * h * h, 0.01f);
  // Ramps serve bands of two pixels and more.
  EXPECT_EQ(atlas::RampFor(1.5f), -1);
  EXPECT_LT(atlas::RampFor(3), atlas::RampFor(30));
}

TEST(GfxLine, WidthAndColourFollowTheLength) {
  Mesh m;
  TessellatePolyline({{0, 0}, {1, 0}, {3, 0}}, 1, 0.2f, Color(1, 0, 0), Color(0, 0, 1), 0, 0, 0, m.v, m.i);
  // The middle point is a third of the way along.
  for (auto& v : m.v)
    if (std::abs(v.pos.x - 1) < 1e-5f) {
      EXPECT_NEAR(std::abs(v.pos.y), (1 + (0.2f - 1) / 3) / 2, 1e-4f);
      EXPECT_NEAR(v.color.r, 2 / 3.f, 1e-4f);
      EXPECT_NEAR(v.color.b, 1 / 3.f, 1e-4f);
    }
}

TEST(GfxLine, LocalSpaceLinesFollowTheirNode) {
  World::Reset();
  Node* n = World::Get().CreateNode("line");
  n->localPosition = {2, 3};
  n->localRotation = 90;
  auto* line = n->AddComponent<LineRenderer>();
  line->SetPositions(std::vector<Vec2>{{0, 0}, {1, 0}});
  EXPECT_EQ(line->WorldPoints()[1], (Vec2{1, 0})) << "world space by default";
  line->useWorldSpace = false;
  Vec2 p = line->WorldPoints()[1];
  EXPECT_NEAR(p.x, 2, 1e-5f);
  EXPECT_NEAR(p.y, 4, 1e-5f);
  line->SetPositionCount(4);
  EXPECT_EQ(line->GetPosition(3), (Vec3{1, 0, 0})) << "grows with copies of the last point";
  line->SetPositionCount(0);
  EXPECT_EQ(line->positionCount(), 0);
  World::Reset();
}

}  // namespace
}  // namespace wk
