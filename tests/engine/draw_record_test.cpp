// Window frames are recorded and compared: a frame that draws what the last one drew is drawn
// once more into a kept picture and after that only shown; a change draws again.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace wk
