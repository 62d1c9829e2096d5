// Pictures waiting for a renderer are kept packed: they come back exactly as they were, only
// when packing pays, a few at a time, never the ones in use, and they still draw.
#include <gtest/gtest.h>

#include <SDL.h>

#include <random>

#include "engine/graphics.h"
#include "engine/paint.h"
#include "engine/renderer.h"
#include "engine/warmup.h"

namespace wk {
namespace {

// Writes the lowest byte of each value first, so a colour reads as 0xAABBGGRR: 0xff3366cc becomes
// red cc, green 66, blue 33, alpha ff.
std::vector<uint8_t> Pixels(int w, int h, const std::function<uint32_t(int x, int y)>& at) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t v = at(x, y);
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(v >> (8 * k));
    }
  return px;
}

TEST(TexturePacking, PicturesComeBackAsTheyWere) {
  // A fixed seed gives the same noise in every run. The generator moves on with each call, so the
  // pixels are made once per case and kept in want for comparison.
  std::mt19937 rng(5);
  struct Case {
    const char* what;
    int w, h;
    std::function<uint32_t(int, int)> at;
    bool packs;
  };
  const Case cases[] = {
      {"clear, one run longer than a header holds", 300, 200, [](int, int) { return 0u; }, true},
      {"clear margins of another colour around a flat fill", 120, 90,
       [](int x, int y) { return x > 20 && x < 100 && y > 10 && y < 80 ? 0xff3366ccu : 0x00ffffffu; }, true},
      {"runs of two between single pixels under a clear half", 64, 64,
       [](int x, int y) {
         // In row 33, x = 0 and 1 share one colour, while x = 2 to 5 give 47, 54, 61 and 68, all
         // different. Short runs and single pixels thus alternate closely.
         return y < 32 ? 0u : (x / 2 + y) % 3 == 0 ? 0x80102030u : static_cast<uint32_t>(x * 7 + y);
       },
       true},
      {"noise: does not pay, stays as it is", 200, 200, [&rng](int, int) { return static_cast<uint32_t>(rng()); },
       false},
      {"noise strips longer than a header holds, between clear rows", 40000, 3,
       [&rng](int, int y) { return y == 1 ? 0u : static_cast<uint32_t>(rng()) | 1u; }, true},
      {"one pixel", 1, 1, [](int, int) { return 0xffffffffu; }, false},
      {"a soft gradient ending in clear", 256, 64,
       [](int x, int) { return x < 128 ? static_cast<uint32_t>(x) << 24 | 0x00ff8800u : 0u; }, true},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> want = Pixels(c.w, c.h, c.at);
    TexturePtr t = Texture::FromRGBA(c.w, c.h, want);
    t->Pack();
    EXPECT_EQ(t->packed(), c.packs) << c.what;
    if (c.packs) {
      // Packing has to save more than a quarter: the first picture is 240000 bytes raw and must
      // take under 180000.
      EXPECT_LT(t->cpuBytes(), want.size() * 3 / 4) << c.what;
    }
    // The last byte of want is the alpha of the bottom right pixel, so this also checks that
    // unpacking reaches the very end.
    EXPECT_EQ(t->PixelAt(c.w - 1, c.h - 1).a, want.back() / 255.f) << c.what;
    EXPECT_FALSE(t->packed()) << c.what << ": reading unpacks";
    EXPECT_EQ(t->pixels(), want) << c.what;
    // The picture was unpacked by the read above, so this packs it afresh. Those that do not pay
    // simply stay as they are.
    t->Pack();
    EXPECT_EQ(t->pixels(), want) << c.what << ": packed twice";
  }
}

TEST(TexturePacking, WaitingPicturesArePackedAFewAtATimeButNotThoseInUse) {
  // A megabyte each, nearly all clear.
  auto Make = [] {
    // 512 * 512 pixels of 4 bytes are 1048576 bytes. Only column 7 has colour, so every row packs
    // well.
    return Texture::FromRGBA(512, 512, Pixels(512, 512, [](int x, int) { return x == 7 ? 0xff0000ffu : 0u; }));
  };
  TexturePtr a = Make(), b = Make(), c = Make(), used = Make();
  Texture::PackResting();
  EXPECT_FALSE(a->packed() || b->packed() || c->packed()) << "made since the last call: may be drawn next";
  (void)used->pixels();
  // The three others have now rested for one call and may be packed, but not all at once. The read
  // just before keeps the fourth out of this round.
  Texture::PackResting();
  EXPECT_FALSE(a->packed() && b->packed() && c->packed()) << "not three megabytes in one call";
  EXPECT_FALSE(used->packed()) << "read since the last call";
  // Nothing is read in between, so four more calls are enough for all of them, the fourth
  // included.
  for (int i = 0; i < 4; ++i) Texture::PackResting();
  EXPECT_TRUE(a->packed() && b->packed() && c->packed() && used->packed());
  EXPECT_EQ(a->PixelAt(7, 300).r, 1);
}

TEST(TexturePacking, PicturesPaintedAheadWaitPackedUntilARendererTakesThem) {
  Warmup::Clear();
  // Static, so that the queued function can reach it without a capture. It also keeps its value
  // when the test is repeated in one process, hence the reset that follows.
  static TexturePtr slot;
  slot = nullptr;
  Warmup::Add([] {
    Warmup::Kept(slot, [] {
      Image32 im(200, 100);
      im.FillRoundRect(20, 20, 160, 60, 12, Color(0, 0, 1));
      return im;
    });
  });
  // Runs the queued work to its end, which paints the picture and fills the slot.
  Warmup::Finish();
  ASSERT_TRUE(slot);
  EXPECT_TRUE(slot->packed()) << "nobody takes it: it waits packed";

  // The headless renderer draws it as painted.
  ASSERT_TRUE(Renderer::InitHeadless());
  World::Reset();
  Camera* cam = World::Get().CreateNode("Camera")->AddComponent<Camera>();
  cam->orthographicSize = 5;
  cam->backgroundColor = Color(0, 0, 0);
  Node* n = World::Get().CreateNode("sprite");
  auto* s = n->AddComponent<Sprite>();
  s->sprite = slot;
  s->size = {4, 2};
  Renderer::Get()->DrawScene();
  // The sprite sits at the world origin, so this samples its centre, pixel (100, 50) of the image.
  // That is well inside the blue rectangle, which spans 20 to 180 across and 20 to 80 down.
  const Color mid = Renderer::Get()->ReadPixel(cam->WorldToScreenPoint({0, 0}));
  EXPECT_NEAR(mid.b, 1, 0.02f);
  EXPECT_NEAR(mid.r, 0, 0.02f);
  // Drawing had to unpack the picture to hand it over, and afterwards the texture keeps no pixels
  // of its own, packed or not.
  EXPECT_FALSE(slot->packed());
  EXPECT_TRUE(slot->pixels().empty()) << "the renderer's copy is the only one";
  World::Reset();
  Renderer::Shutdown();
  slot = nullptr;
}

}  // namespace
}  // namespace wk
