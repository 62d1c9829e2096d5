// Camera mapping between world and canvas, and collider hit tests.
#include <gtest/gtest.h>

#include "engine/collider.h"
#include "engine/graphics.h"
#include "engine/input.h"

namespace wk {
namespace {

class GfxSpace : public ::testing::Test {
 protected:
  void SetUp() override { World::Reset(); }
  void TearDown() override { World::Reset(); }
  Camera* MakeCamera(Vec2 pos, float size) {
    Node* n = World::Get().CreateNode("Camera");
    n->localPosition = pos;
    auto* c = n->AddComponent<Camera>();
    c->orthographicSize = size;
    return c;
  }
};

void ExpectNear(Vec2 a, Vec2 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
}

TEST_F(GfxSpace, CameraMapsKnownPointsBothWays) {
  Camera* cam = MakeCamera({1, 2}, 5);  // 1920 / 2 / 5 = 192 canvas units per world unit
  struct Case {
    Vec2 world, canvas;
  } cases[] = {
      {{1, 2}, {0, 0}},          // camera position at the canvas centre
      {{1, 7}, {0, 960}},        // top edge
      {{1, -3}, {0, -960}},      // bottom edge
      {{1 + 540.f / 192, 2}, {540, 0}},  // right edge
      {{0, 0}, {-192, -384}},
  };
  for (auto& c : cases) {
    ExpectNear(cam->WorldToScreenPoint(c.world), c.canvas);
    ExpectNear(cam->ScreenToWorldPoint(c.canvas), c.world);
  }
  EXPECT_FLOAT_EQ(cam->orthographicWidth(), 5 * 1080.f / 1920.f);
}

TEST_F(GfxSpace, MainCameraIsTheFirstActiveEnabledOne) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* a = MakeCamera({0, 0}, 5);
  Camera* b = MakeCamera({3, 0}, 5);
  EXPECT_EQ(Camera::main(), a);
  a->SetEnabled(false);
  EXPECT_EQ(Camera::main(), b);
  a->SetEnabled(true);
  a->node()->SetActive(false);
  EXPECT_EQ(Camera::main(), b);
}

TEST_F(GfxSpace, BoxColliderFollowsTheNodeTransform) {
  Node* parent = World::Get().CreateNode("parent");
  parent->localPosition = {10, 0};
  parent->localScale = {2, 2};
  Node* n = parent->CreateChild("box");
  n->localRotation = 90;
  auto* box = n->AddComponent<BoxCollider2D>();
  box->size = {2, 1};      // local 2 wide, 1 high: after rotation and scale, 2 wide and 4 high
  box->offset = {0.5f, 0};  // shifted along local x, which points up in the world
  struct Case {
    Vec2 p;
    bool hit;
  } cases[] = {
      {{10, 1}, true},       // centre: the offset 0.5, scaled by 2, points up
      {{10, 2.9f}, true},    // local x from -0.5 to 1.5 becomes world y from -1 to 3
      {{10, 3.1f}, false},
      {{10, -0.9f}, true},
      {{10, -1.1f}, false},
      {{10.9f, 1}, true},    // half height 0.5, scaled by 2, to each side
      {{11.1f, 1}, false},
  };
  for (auto& c : cases) EXPECT_EQ(box->OverlapPoint(c.p), c.hit) << c.p.x << "," << c.p.y;
}

TEST_F(GfxSpace, EdgeColliderUsesItsRadiusAroundEverySegment) {
  Node* n = World::Get().CreateNode("cat");
  n->localPosition = {1, 1};
  auto* edge = n->AddComponent<EdgeCollider2D>();
  edge->edgeRadius = 0.3f;
  EXPECT_FALSE(edge->OverlapPoint({1, 1})) << "no points, no hit";
  edge->SetPoints({{0, 0}});
  EXPECT_TRUE(edge->OverlapPoint({1.2f, 1.2f}));  // within 0.3 of the single point
  EXPECT_FALSE(edge->OverlapPoint({1.3f, 1.3f}));
  edge->SetPoints({{0, 0}, {2, 0}, {2, 2}});
  struct Case {
    Vec2 p;
    bool hit;
  } cases[] = {
      {{2, 1.25f}, true},    // along the first segment
      {{2, 1.35f}, false},
      {{3, 2}, true},        // along the second
      {{3.35f, 2}, false},
      {{0.75f, 1}, true},    // round around the first end
      {{0.75f, 0.75f}, false},
      {{2, 2}, false},       // inside the corner, far from both
  };
  for (auto& c : cases) EXPECT_EQ(edge->OverlapPoint(c.p), c.hit) << c.p.x << "," << c.p.y;
  n->localScale = {2, 2};  // radius scales with the node
  EXPECT_TRUE(edge->OverlapPoint({3, 1 - 0.55f}));
  EXPECT_FALSE(edge->OverlapPoint({3, 1 - 0.65f}));
}

TEST_F(GfxSpace, WorldRaycastPicksTheTopmostEnabledColliderOnActiveNodes) {
  auto make = [](const char* name, int order) {
    Node* n = World::Get().CreateNode(name);
    n->AddComponent<BoxCollider2D>()->size = {2, 2};
    if (order != INT32_MIN) n->AddComponent<Sprite>()->sortingOrder = order;
    return n;
  };
  Node* low = make("low", 5);
  Node* high = make("high", 10);
  Node* later = make("later", 5);
  EXPECT_EQ(Input::RaycastWorld({0, 0})->node(), high);
  high->GetComponent<BoxCollider2D>()->SetEnabled(false);
  EXPECT_EQ(Input::RaycastWorld({0, 0})->node(), later) << "same order: the later one";
  later->SetActive(false);
  EXPECT_EQ(Input::RaycastWorld({0, 0})->node(), low);
  EXPECT_EQ(Input::RaycastWorld({5, 5}), nullptr);
}

}  // namespace
}  // namespace wk
