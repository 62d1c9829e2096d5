// Window frames are recorded and compared: a frame that draws what the last one drew is drawn
// once more into a kept picture and after that only shown; a change draws again.
#include <gtest/gtest.h>

#include <functional>

#include "engine/app.h"
#include "engine/graphics.h"
#include "engine/renderer.h"

namespace wk {
namespace {

TEST(DrawRecord, AnUnchangedFrameIsNotDrawnAgainAndAChangeIs) {
  World::Reset();
  AppOptions o;
  o.headless = false;  // the dummy video driver gives a window with the software renderer
  ASSERT_TRUE(App::Init(o));
  Renderer* r = Renderer::Get();
  ASSERT_NE(r, nullptr);
  if (r->headless()) GTEST_SKIP() << "no window here";
  World::Get().CreateNode("Camera")->AddComponent<Camera>();
  Node* n = World::Get().CreateNode("dot");
  auto* s = n->AddComponent<Sprite>();
  s->sprite = Texture::White();
  s->color = Color(1, 0, 0);
  s->size = {2, 2};
  auto redraws = [&] { return r->redrawCount(); };
  App::Step();
  const long first = redraws();
  App::Step();  // the same again: drawn once into the kept picture
  App::Step();
  App::Step();
  EXPECT_EQ(redraws(), first + 1) << "unchanged frames only present the kept picture";
  EXPECT_GT(r->ReadPixel({0, 0}).r, 0.9f) << "and the window still shows the frame";
  n->localPosition = {1, 0, 0};
  App::Step();
  EXPECT_EQ(redraws(), first + 2) << "a change is drawn";
  s->color = Color(0, 1, 0);
  App::Step();
  EXPECT_EQ(redraws(), first + 3);
  EXPECT_GT(r->ReadPixel(Camera::main()->WorldToScreenPoint({1, 0})).g, 0.9f);
  World::Reset();
  App::Shutdown();
}

TEST(DrawRecord, AnUnchangedBandIsCopiedAndAChangedOneBuilt) {
  World::Reset();
  ASSERT_TRUE(Renderer::InitHeadless());
  World::Get().CreateNode("Camera")->AddComponent<Camera>();
  auto* line = World::Get().CreateNode("band")->AddComponent<LineRenderer>();
  line->SetPositions(std::vector<Vec2>{{-1, 0}, {0, 1}, {1, 0}});
  line->numCapVertices = line->numCornerVertices = 6;
  line->startWidth = line->endWidth = 0.5f;
  DrawRecord a, b;
  auto record = [](DrawRecord& rec) {
    const long before = DrawContext::bandsBuilt();
    rec.Begin();
    Renderer::Get()->DrawScene();
    rec.End();
    return DrawContext::bandsBuilt() - before;
  };
  EXPECT_EQ(record(a), 1);
  EXPECT_EQ(record(b), 0) << "the same band again is copied";
  EXPECT_TRUE(b.SameAs(a));
  struct Change {
    const char* what;
    std::function<void()> apply;
  } changes[] = {
      {"a point", [&] { line->SetPosition(1, Vec3(0, 1.5f, 0)); }},
      {"the colour", [&] { line->color = Color(1, 0, 0); }},
      {"the width", [&] { line->widthMultiplier = 2; }},
      {"the camera", [&] { Camera::main()->orthographicSize = 3; }},
  };
  for (const Change& c : changes) {
    c.apply();
    EXPECT_EQ(record(a), 1) << c.what << " changed: built again";
    EXPECT_FALSE(a.SameAs(b)) << c.what;
    EXPECT_EQ(record(b), 0) << c.what << " then unchanged";
    EXPECT_TRUE(b.SameAs(a)) << c.what;
  }
  World::Reset();
  Renderer::Shutdown();
}

}  // namespace
}  // namespace wk
