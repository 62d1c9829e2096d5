// Procedural painting: antialiased coverage, gradients, arcs, shadows and texture conversion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/graphics.h"
#include "engine/paint.h"

namespace wk {
namespace {

// Each case paints white on a fresh 64 x 64 picture and samples alpha at three pixels. A pixel's
// centre is half a unit past its index, hence the half sizes: a circle at 32 with radius 10.5 has
// its right edge at 42.5, the centre of pixel 42.
TEST(GfxPaint, ShapesCoverInsideFadeAtTheEdgeAndLeaveOutsideClear) {
  struct Case {
    const char* what;
    std::function<void(Image32&)> paint;
    Vec2 inside, edge, outside;  // pixel indices; the edge pixel's centre lies on the edge
  } cases[] = {
      {"circle", [](Image32& i) { i.FillCircle({32, 32}, 10.5f, Color::White()); }, {32, 32}, {42, 32}, {45, 32}},
      {"ellipse", [](Image32& i) { i.FillEllipse({32, 32}, {20.5f, 8}, Color::White()); }, {50, 32}, {52, 32}, {32, 43}},
      {"round rect corner", [](Image32& i) { i.FillRoundRect(10.5f, 10.5f, 40, 40, 12, Color::White()); },
       {30, 30}, {10, 30}, {11, 11}},
      {"polygon", [](Image32& i) { i.FillPolygon({{10.5f, 10}, {54, 10}, {10.5f, 54}}, Color::White()); },
       {15, 15}, {10, 30}, {40, 40}},
      {"stroke", [](Image32& i) { i.StrokePolyline({{10, 32}, {54, 32}}, 9, Color::White()); },
       {30, 32}, {30, 36}, {30, 40}},
      {"ring", [](Image32& i) { i.FillRing({32, 32}, 20.5f, 4, Color::White()); }, {50, 32}, {52, 32}, {32, 32}},
  };
  for (auto& c : cases) {
    Image32 img(64, 64);
    c.paint(img);
    auto a = [&](Vec2 p) { return img.Get(static_cast<int>(p.x), static_cast<int>(p.y)).a; };
    EXPECT_GT(a(c.inside), 0.99f) << c.what;
    // The two bounds on the edge pixel work as a pair: a fill with hard edges would give 0 or 1
    // there and break one of them.
    EXPECT_GT(a(c.edge), 0.05f) << c.what;
    EXPECT_LT(a(c.edge), 0.95f) << c.what << " edge is partly covered";
    EXPECT_LT(a(c.outside), 0.01f) << c.what;
  }
}

TEST(GfxPaint, ArcCoversOnlyItsSweep) {
  Image32 img(64, 64);
  // The radius is the outer one and the width goes inward, so this band runs from 14 to 20. Pixel
  // (45, 18) has its centre 13.5 right of and 13.5 above the middle, about 19.1 away at 45
  // degrees, inside both band and sweep.
  img.FillRing({32, 32}, 20, 6, Color::White(), BlendMode::Over, 0, 90);  // right to top
  EXPECT_GT(img.Get(45, 18).a, 0.99f) << "upper right (y is down in pixels)";
  EXPECT_LT(img.Get(45, 46).a, 0.01f) << "lower right";
  EXPECT_LT(img.Get(18, 18).a, 0.01f) << "upper left";
}

TEST(GfxPaint, GradientsBlendingAndErasing) {
  Image32 img(100, 10);
  img.FillAll(Fill::Linear({0, 0}, Color(1, 0, 0), {100, 0}, Color(0, 0, 1)));
  EXPECT_NEAR(img.Get(0, 5).r, 1, 0.02f);
  EXPECT_NEAR(img.Get(50, 5).r, 0.5f, 0.02f);
  EXPECT_NEAR(img.Get(99, 5).b, 1, 0.02f);
  // Every step paints on the result of the one before. Half-transparent green over the opaque
  // gradient gives alpha 0.5 + 1 * 0.5 = 1, so the picture stays opaque until the erase takes its
  // alpha away.
  img.FillCircle({50, 5}, 3, Color(0, 1, 0, 0.5f));
  Color mid = img.Get(50, 5);
  EXPECT_NEAR(mid.g, 0.5f, 0.02f);
  EXPECT_NEAR(mid.a, 1, 1e-4f);
  img.FillCircle({50, 5}, 3, Color::White(), BlendMode::Erase);
  EXPECT_LT(img.Get(50, 5).a, 0.01f);
}

TEST(GfxPaint, ShadowSitsUnderTheShapeAndTexturesKeepEdgeColour) {
  Image32 img(64, 64);
  img.FillCircle({28, 28}, 12, Color(1, 0, 0));
  // The shadow is made from what is already painted, so the shape has to come first. Pixel (40,
  // 40) is about 17.7 from the circle's centre, outside its radius of 12, but only 9.2 from the
  // shadow's centre at (34, 34).
  img.AddShadow({6, 6}, 4, Color(0, 0, 0, 0.5f));
  EXPECT_NEAR(img.Get(28, 28).r, 1, 0.01f) << "the shape stays on top";
  Color shadow = img.Get(40, 40);
  EXPECT_GT(shadow.a, 0.1f);
  EXPECT_LT(shadow.r, 0.05f);
  TexturePtr tex = img.ToTexture(64);
  EXPECT_EQ(tex->width(), 64);
  // At 64 pixels to the unit, 64 pixels make one world unit.
  EXPECT_FLOAT_EQ(tex->worldSize().x, 1);
  Image32 dot(8, 8);
  dot.FillCircle({4, 4}, 2, Color(0, 1, 0));
  TexturePtr t2 = dot.ToTexture();
  EXPECT_EQ(t2->PixelAt(0, 0).a, 0);
  EXPECT_GT(t2->PixelAt(4, 1).g, 0.9f) << "transparent texels next to paint take its colour";
}

TEST(GfxPaint, AScaledPictureIsTheFullOneWithFewerTexels) {
  // The same calls on a half-size picture give the full picture's 2 x 2 averages, near enough,
  // whatever the call scales: positions, radii, widths, gradients, blurs, shadows, offsets.
  struct Case {
    const char* what;
    std::function<void(Image32&)> paint;
  } cases[] = {
      {"circle and ellipse", [](Image32& i) {
         i.FillCircle({20, 24}, 11, Color::White());
         i.FillEllipse({44, 40}, {16, 7}, Color(0, 1, 0));
       }},
      {"round rect with a gradient", [](Image32& i) {
         i.FillRoundRect(6, 8, 50, 40, 12, Fill::Linear({0, 8}, Color(1, 0, 0), {0, 48}, Color(0, 0, 1)));
       }},
      {"polygon, stroke and ring", [](Image32& i) {
         i.FillPolygon({{8, 8}, {56, 12}, {20, 56}}, Fill::Radial({20, 20}, 30, Color::White(), Color(1, 0, 0)));
         i.StrokePolyline({{8, 50}, {56, 30}}, 6, Color(0, 0, 1));
         i.FillRing({40, 20}, 14, 4, Color(1, 1, 0));
       }},
      {"blur", [](Image32& i) {
         i.FillCircle({28, 28}, 12, Color(1, 0, 0));
         i.BlurInPlace(12);
       }},
      {"shadow", [](Image32& i) {
         i.FillCircle({24, 24}, 12, Color(1, 0, 0));
         i.AddShadow({12, 12}, 12, Color(0, 0, 0, 0.5f));
       }},
      {"a picture drawn into it", [](Image32& i) {
         // The inner picture takes the scale of the one it is drawn into, so both hold the same
         // number of texels per unit.
         Image32 dot = Image32::Scaled(16, 16, i.scale());
         dot.FillCircle({8, 8}, 6, Color(0, 1, 1));
         i.Draw(dot, 30, 20);
       }},
  };
  for (auto& c : cases) {
    // The half picture is asked for in full-size units and stores 32 x 32 texels, which lets both
    // take the same paint calls unchanged.
    Image32 full(64, 64), half = Image32::Scaled(64, 64, 0.5f);
    c.paint(full);
    c.paint(half);
    ASSERT_EQ(half.width(), 32) << c.what;
    ASSERT_EQ(half.height(), 32) << c.what;
    // Mean difference of the premultiplied colour: edges differ by a little, a missed scale by a lot.
    float sum = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        float mean[4] = {0, 0, 0, 0};
        for (int k = 0; k < 4; ++k) {
          // k walks the 2 x 2 block: x = 3, y = 5, k = 3 reads full pixel (7, 11). Colour is
          // weighted by alpha so that a clear pixel's colour counts for nothing. Indexing from r
          // needs r, g and b to lie next to each other in Color.
          const Color f = full.Get(2 * x + k % 2, 2 * y + k / 2);
          for (int ch = 0; ch < 4; ++ch) mean[ch] += (ch < 3 ? (&f.r)[ch] * f.a : f.a) / 4;
        }
        const Color h = half.Get(x, y);
        for (int ch = 0; ch < 4; ++ch) sum += std::abs(mean[ch] - (ch < 3 ? (&h.r)[ch] * h.a : h.a));
      }
    EXPECT_LT(sum / (32 * 32 * 4), 0.005f) << c.what;
  }
  Image32 full(64, 32), half = Image32::Scaled(64, 32, 0.5f);
  EXPECT_EQ(half.ToTexture(64)->worldSize(), full.ToTexture(64)->worldSize()) << "shown at the same size";
}

TEST(GfxParticles, BurstLivesItsLifetimeAndStops) {
  // The world is shared by the tests, so it is emptied before and after.
  World::Reset();
  Node* n = World::Get().CreateNode("fx");
  n->localPosition = {1, 2};
  auto* fx = n->AddComponent<ParticleEffect>();
  fx->count = 12;
  fx->lifetime = 0.5f;
  fx->gravity = 10;
  EXPECT_FALSE(fx->isPlaying());
  fx->Play();
  // All twelve particles are born in Play itself, before any frame has run.
  EXPECT_EQ(fx->aliveCount(), 12);
  World::Get().Frame(1 / 60.f);
  EXPECT_TRUE(fx->isPlaying());
  // With the frame above this makes 41 / 60, about 0.68 s, past the lifetime of 0.5 s.
  for (int i = 0; i < 40; ++i) World::Get().Frame(1 / 60.f);
  EXPECT_FALSE(fx->isPlaying()) << "every particle lives at most its lifetime";
  fx->loop = true;
  fx->Play();
  // One second is two lifetimes, so only a restarted burst can still be playing.
  for (int i = 0; i < 60; ++i) World::Get().Frame(1 / 60.f);
  EXPECT_TRUE(fx->isPlaying());
  fx->Stop();
  EXPECT_FALSE(fx->isPlaying());
  // Stop drops the live particles at once, with no frame in between.
  EXPECT_EQ(fx->aliveCount(), 0);
  World::Reset();
}

}  // namespace
}  // namespace wk
