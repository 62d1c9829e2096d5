// Small pictures share pages on a renderer: the packer keeps their rooms apart and takes them back,
// a frame of many small pictures and solid shapes goes out as one draw call, it looks as it does
// with a texture per picture, the pictures survive their renderer, and every page holds the
// ramps and half discs that fade bands' edges.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <random>

#include "engine/app.h"
#include "engine/atlas.h"
#include "engine/graphics.h"
#include "engine/paint.h"
#include "engine/renderer.h"

namespace wk {
namespace {

bool Overlap(const TexelRect& a, const TexelRect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(ShelfPacker, RoomsStayApartInsideAndComeBack) {
  ShelfPacker p(256);
  std::mt19937 rng(7);
  std::vector<TexelRect> held;
  auto check = [&] {
    for (size_t i = 0; i < held.size(); ++i) {
      const TexelRect& a = held[i];
      ASSERT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.w <= 256 && a.y + a.h <= 256) << i;
      for (size_t j = i + 1; j < held.size(); ++j) ASSERT_FALSE(Overlap(a, held[j])) << i << " and " << j;
    }
  };
  // Fill it, give every other room back, fill it again: rooms never overlap.
  for (int round = 0; round < 3; ++round) {
    for (;;) {
      auto r = p.Alloc(4 + static_cast<int>(rng() % 40), 4 + static_cast<int>(rng() % 40));
      if (!r) break;
      held.push_back(*r);
    }
    check();
    ASSERT_GT(held.size(), 20u);
    for (size_t i = 0; i < held.size(); i += 2) p.Free(held[i]);
    std::vector<TexelRect> kept;
    for (size_t i = 1; i < held.size(); i += 2) kept.push_back(held[i]);
    held = kept;
    EXPECT_EQ(p.count(), static_cast<int>(held.size()));
  }
  for (const TexelRect& r : held) p.Free(r);
  EXPECT_EQ(p.count(), 0);
  EXPECT_EQ(p.usedHeight(), 0) << "empty shelves give their rows back";

  struct Case {
    const char* what;
    int w, h;
    bool fits;
  };
  for (const Case& c : {Case{"wider than the page", 257, 4, false}, Case{"taller than the page", 4, 257, false},
                        Case{"empty", 0, 4, false}, Case{"the whole page", 256, 256, true}}) {
    auto r = p.Alloc(c.w, c.h);
    EXPECT_EQ(r.has_value(), c.fits) << c.what;
    if (r) p.Free(*r);
  }
  // A freed room is taken again by a picture of its height rather than opening a new shelf.
  auto a = p.Alloc(30, 20), b = p.Alloc(30, 20);
  ASSERT_TRUE(a && b);
  p.Free(*a);
  auto c = p.Alloc(25, 19);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->y, a->y);
  EXPECT_EQ(p.usedHeight(), 20);
}

// A small picture: red across, green down, its own blue, so a texel from the wrong place shows
// in its blue or as a jump in red or green.
TexturePtr Picture(uint32_t seed, int w, int h) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = static_cast<uint8_t>(x * 255 / std::max(1, w - 1));
      p[1] = static_cast<uint8_t>(y * 255 / std::max(1, h - 1));
      p[2] = static_cast<uint8_t>(20 + seed * 23);
      p[3] = 255;
    }
  auto t = Texture::FromRGBA(w, h, std::move(px));
  t->pixelsPerUnit = static_cast<float>(w);
  return t;
}

class Pages : public ::testing::Test {
 protected:
  void TearDown() override {
    World::Reset();
    App::Shutdown();
    atlas::SetOnSoftware(false);
  }
  // A window (the dummy driver's software renderer), with or without pages.
  bool Open(bool pages) {
    World::Reset();
    App::Shutdown();
    atlas::SetOnSoftware(pages);
    AppOptions o;
    o.headless = false;
    if (!App::Init(o) || !Renderer::Get() || Renderer::Get()->headless()) return false;
    World::Get().CreateNode("Camera")->AddComponent<Camera>()->backgroundColor = Color(0, 0, 0);
    return true;
  }
  // Tiled sprites (triangles, never single copies) of the pictures, with solid bands between.
  void Scene(const std::vector<TexturePtr>& pics) {
    for (size_t i = 0; i < pics.size(); ++i) {
      Node* n = World::Get().CreateNode("pic");
      n->localPosition = {-2.5f + static_cast<float>(i % 4) * 1.7f, -3 + static_cast<float>(i / 4) * 2.2f, 0};
      n->localRotation = static_cast<float>(i) * 17;
      auto* s = n->AddComponent<Sprite>();
      s->sprite = pics[i];
      s->drawMode = SpriteDrawMode::Tiled;
      s->drawSize = pics[i]->worldSize() * 1.5f;
      s->sortingOrder = static_cast<int>(i);
      Node* b = World::Get().CreateNode("band");
      auto* line = b->AddComponent<LineRenderer>();
      line->SetPositions(std::vector<Vec2>{n->localPosition.xy(), n->localPosition.xy() + Vec2{1, 0.5f}});
      line->startWidth = line->endWidth = 0.2f;
      line->startColor = line->endColor = Color(0.2f, 0.9f, 0.4f);
      line->sortingOrder = static_cast<int>(i);
    }
  }
  // Records the scene, draws the record; returns the draw calls.
  size_t Draw() {
    DrawRecord rec;
    rec.Begin();
    Renderer::Get()->DrawScene();
    rec.End();
    return rec.Replay(Renderer::Get()->sdl());
  }
  std::vector<uint8_t> Pixels() {
    SDL_Renderer* r = Renderer::Get()->sdl();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r, &w, &h);
    SDL_RenderSetViewport(r, nullptr);
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    EXPECT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4), 0);
    return px;
  }
};

TEST_F(Pages, ManyPicturesAndSolidsGoOutAsOneCallAndLookTheSame) {
  std::vector<TexturePtr> pics;
  for (uint32_t i = 0; i < 10; ++i) pics.push_back(Picture(i, 7 + static_cast<int>(i) * 3, 7 + static_cast<int>(i)));
  if (!Open(false)) GTEST_SKIP() << "no window here";
  Scene(pics);
  const size_t alone = Draw();
  const std::vector<uint8_t> own = Pixels();
  ASSERT_TRUE(Open(true));
  Scene(pics);
  EXPECT_EQ(Draw(), 1u) << "one call instead of " << alone;
  EXPECT_GT(alone, 10u);
  EXPECT_EQ(atlas::PageCount(Renderer::Get()->sdl()), 1);
  const std::vector<uint8_t> shared = Pixels();
  ASSERT_EQ(own.size(), shared.size());
  // Texels sampled right at a boundary may round the other way (a step of red or green) and solid
  // fringes blend through a texel (a unit or two); a texel from a neighbour changes the blue, one
  // from a wrong place shifts every boundary.
  size_t shifted = 0, foreign = 0, covered = 0;
  for (size_t i = 0; i < own.size(); i += 4) {
    covered += own[i + 2] >= 20 && own[i + 1] < 200;  // a picture, not a band or the background
    shifted += std::abs(own[i] - shared[i]) > 2 || std::abs(own[i + 1] - shared[i + 1]) > 2;
    foreign += std::abs(own[i + 2] - shared[i + 2]) > 2;
  }
  EXPECT_EQ(foreign, 0u);
  EXPECT_LT(shifted, covered / 50);
}

TEST_F(Pages, EveryPageHoldsTheEdgeRampsAndHalfDiscs) {
  if (!Open(true)) GTEST_SKIP() << "no window here";
  SDL_Renderer* r = Renderer::Get()->sdl();
  SDL_Texture* page = atlas::AnyPage(r);
  ASSERT_NE(page, nullptr);
  const std::vector<uint8_t> px = atlas::ReadPage(r, page);
  ASSERT_EQ(px.size(), static_cast<size_t>(atlas::kPageSize) * atlas::kPageSize * 4);
  auto alpha = [&](float u, float v) {
    const int x = std::clamp(static_cast<int>(u * atlas::kPageSize), 0, atlas::kPageSize - 1);
    const int y = std::clamp(static_cast<int>(v * atlas::kPageSize), 0, atlas::kPageSize - 1);
    const uint8_t* p = &px[(static_cast<size_t>(y) * atlas::kPageSize + x) * 4];
    EXPECT_EQ(p[0] + p[1] + p[2], 3 * 255) << "white everywhere, only alpha fades";
    return static_cast<int>(p[3]);
  };
  EXPECT_EQ(alpha(atlas::kWhiteUv, atlas::kWhiteUv), 255);
  for (int k = 0; k < atlas::kRamps; ++k) {
    const float v = atlas::RampV(k);
    EXPECT_EQ(alpha(atlas::RampU(0), v), 0) << k;
    EXPECT_EQ(alpha(atlas::RampU(1), v), 0) << k;
    EXPECT_EQ(alpha(atlas::RampU(0.5f), v), 255) << k;
    // The half discs of bands eight pixels across and more: whole inside, clear outside.
    if (k < 4 || k >= atlas::kDiscs) continue;
    float tu = 0, tv = 0;
    auto disc = [&](float u, float dv) {
      atlas::DiscUv(k, u, dv, tu, tv);
      return alpha(tu, tv);
    };
    EXPECT_EQ(disc(0.5f, 0.97f), 255) << k << ": whole at the middle of the flat side";
    EXPECT_EQ(disc(0.02f, 0.02f), 0) << k << ": clear beyond the rim, in the corners";
    EXPECT_EQ(disc(0.98f, 0.02f), 0) << k;
    EXPECT_LT(disc(0.5f, 0.0f), 200) << k << ": faded at the top of the dome";
  }
}

TEST_F(Pages, PicturesOutliveTheirRendererAndTheirRooms) {
  if (!Open(true)) GTEST_SKIP() << "no window here";
  SDL_Renderer* r = Renderer::Get()->sdl();
  TexturePtr a = Picture(1, 20, 12), b = Picture(2, 5, 30);
  const std::vector<uint8_t> pa = a->pixels(), pb = b->pixels();
  ASSERT_NE(a->Get(r), nullptr);
  ASSERT_EQ(a->Get(r), b->Get(r)) << "both on one page";
  EXPECT_TRUE(a->shared());
  EXPECT_TRUE(a->pixels().empty());
  {
    TexturePtr gone = Picture(3, 40, 40);
    gone->Get(r);
  }
  // The next renderer gets them back as they were.
  ASSERT_TRUE(Open(true));
  EXPECT_EQ(a->pixels(), pa);
  EXPECT_EQ(b->pixels(), pb);
  EXPECT_FALSE(a->shared());
  SDL_Renderer* next = Renderer::Get()->sdl();
  ASSERT_NE(a->Get(next), nullptr);
  a.reset();
  b.reset();
  EXPECT_EQ(atlas::PageCount(next), 0) << "a page left empty goes";
}

}  // namespace
}  // namespace wk
