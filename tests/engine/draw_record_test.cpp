// Window frames are recorded and compared: a frame that draws what the last one drew is drawn
// once more into a kept picture and after that only shown; a change draws again. A recorded
// frame goes out in few calls, cut to the screen, and looks as the frame drawn call by call.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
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

// Solid-coloured pictures, each its own texture (no pages on the software renderer).
TexturePtr Solid(uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> px(8 * 8 * 4);
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = r;
    px[i + 1] = g;
    px[i + 2] = b;
    px[i + 3] = 255;
  }
  auto t = Texture::FromRGBA(8, 8, std::move(px));
  t->pixelsPerUnit = 16;  // half a unit: the sprites below repeat it, so they are triangles
  return t;
}

std::vector<uint8_t> Pixels() {
  SDL_Renderer* r = Renderer::Get()->sdl();
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r, &w, &h);
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  EXPECT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4), 0);
  return px;
}

TEST(DrawRecord, CallsOnOneTextureJoinOverWhatTheyDoNotCoverAndTheFrameLooksTheSame) {
  World::Reset();
  ASSERT_TRUE(Renderer::InitHeadless());
  World::Get().CreateNode("Camera")->AddComponent<Camera>()->backgroundColor = Color(0, 0, 0);
  const TexturePtr a = Solid(255, 40, 40), b = Solid(40, 40, 255);
  int order = 0;
  auto sprite = [&](const TexturePtr& t, Vec2 at) {
    Node* n = World::Get().CreateNode("pic");
    n->localPosition = {at.x, at.y, 0};
    auto* s = n->AddComponent<Sprite>();
    s->sprite = t;
    s->drawMode = SpriteDrawMode::Tiled;  // a single quad would go out as a copy of its own
    s->drawSize = {0.75f, 0.75f};
    s->sortingOrder = order++;
  };
  // A row of pictures alternating between the two textures, apart from each other...
  for (int i = 0; i < 6; ++i) sprite(i % 2 ? b : a, {-2.5f + 0.9f * static_cast<float>(i), 2});
  // ...one of the first texture over one of the second, which must stay on top...
  sprite(a, {-2.5f + 0.9f * 5 + 0.4f, 2.3f});
  // ...and a band running off the left edge of the screen, drawn last.
  auto* line = World::Get().CreateNode("band")->AddComponent<LineRenderer>();
  line->SetPositions(std::vector<Vec2>{{-9, -1}, {0, -2}, {2, -1}});
  line->startWidth = line->endWidth = 0.6f;
  line->startColor = line->endColor = Color(0.2f, 0.9f, 0.3f);
  line->numCapVertices = line->numCornerVertices = 6;
  line->sortingOrder = order++;

  Renderer::Get()->DrawScene();  // call by call
  const std::vector<uint8_t> direct = Pixels();
  DrawRecord rec;
  rec.Begin();
  Renderer::Get()->DrawScene();
  rec.End();
  EXPECT_EQ(rec.Replay(Renderer::Get()->sdl()), 4u)
      << "the pictures of each texture as one call, the one on top after them, the band";
  const std::vector<uint8_t> replayed = Pixels();
  ASSERT_EQ(direct.size(), replayed.size());
  // The pictures (above the world's middle row) come out exactly as drawn call by call. The
  // band's fringe is interpolated over its cut triangles instead of the long ones: its edge
  // pixels may differ a little.
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(Renderer::Get()->sdl(), &w, &h);
  const size_t middle = static_cast<size_t>(h / 2) * static_cast<size_t>(w) * 4;
  size_t differ = 0, edges = 0, lit = 0;
  for (size_t i = 0; i < direct.size(); ++i) {
    const bool apart = std::abs(direct[i] - replayed[i]) > 2;
    (i < middle ? differ : edges) += apart;
    lit += i >= middle && i % 4 == 1 && direct[i] > 100;
  }
  EXPECT_EQ(differ, 0u);
  EXPECT_LT(edges, lit / 20);
  EXPECT_GT(lit, 1000u) << "the band shows";
  World::Reset();
  Renderer::Shutdown();
}

}  // namespace
}  // namespace wk
