// The main camera, the canvases and the colliders under a tap are found among their own kind:
// the registries follow components as they are made and freed, in creation order.
#include <gtest/gtest.h>

#include "engine/collider.h"
#include "engine/graphics.h"
#include "engine/input.h"
#include "engine/registry.h"
#include "engine/ui.h"

namespace wk {
namespace {

// Checks that lookups by component kind stay right while nodes are made, switched off and
// destroyed. The single test fills the world with unrelated components, then compares the per-kind
// registries with what the camera, canvas and raycast lookups return. Each Destroy is followed by
// one Frame call before the registries are read again, and the world is reset around the test so
// that nothing registered carries over.
struct Filler : Component {};

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { World::Reset(); }
  void TearDown() override { World::Reset(); }
};

TEST_F(RegistryTest, LookupsSeeOnlyTheirKindAndFollowDestroysAndActivity) {
  World& w = World::Get();
  for (int i = 0; i < 500; ++i) w.CreateNode("filler")->AddComponent<Filler>();
  Node* a = w.CreateNode("camA");
  Camera* camA = a->AddComponent<Camera>();
  Node* b = w.CreateNode("camB");
  Camera* camB = b->AddComponent<Camera>();
  Node* cv = w.CreateNode("canvas");
  cv->AddComponent<Canvas>();
  Node* box = w.CreateNode("box");
  box->AddComponent<BoxCollider2D>();
  EXPECT_EQ(ComponentRegistry<Camera>::All().size(), 2u) << "the fillers are not looked at";
  EXPECT_EQ(ComponentRegistry<Canvas>::All().size(), 1u);
  // The box is added as a BoxCollider2D but is listed under its base kind, Collider2D.
  EXPECT_EQ(ComponentRegistry<Collider2D>::All().size(), 1u);

  EXPECT_EQ(Camera::main(), camA) << "the first in creation order";
  a->SetActive(false);
  EXPECT_EQ(Camera::main(), camB) << "an inactive camera is none";
  a->SetActive(true);
  camA->SetEnabled(false);
  EXPECT_EQ(Camera::main(), camB) << "nor is a disabled one";
  Destroy(b);
  w.Frame(1 / 60.f);
  // camB is freed and camA is still disabled, so no camera qualifies, although camA keeps its
  // place in the registry.
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_EQ(ComponentRegistry<Camera>::All().size(), 1u) << "the freed one left the registry";

  EXPECT_EQ(CanvasesInDrawOrder().size(), 1u);
  EXPECT_EQ(Input::RaycastWorld({0, 0}), box->GetComponent<BoxCollider2D>());
  Destroy(box);
  w.Frame(1 / 60.f);
  EXPECT_EQ(Input::RaycastWorld({0, 0}), nullptr);
  EXPECT_TRUE(ComponentRegistry<Collider2D>::All().empty());

  World::Reset();
  EXPECT_TRUE(ComponentRegistry<Camera>::All().empty()) << "a reset frees every registered one";
  EXPECT_TRUE(ComponentRegistry<Canvas>::All().empty());
}

}  // namespace
}  // namespace wk
