// Headless drawing: what lands where on the 1080 x 1920 canvas, in which order, and screenshots.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

#include "engine/assets.h"
#include "engine/font.h"
#include "engine/graphics.h"
#include "engine/log.h"
#include "engine/paint.h"
#include "engine/input.h"
#include "engine/renderer.h"
#include "engine/skeleton.h"
#include "engine/ui.h"
#include "engine/warmup.h"

namespace wk {
namespace {

// Gives each test an empty world, a headless renderer, a camera on a black background and an empty
// canvas. Tests add nodes, then look at single pixels; canvas points count from the middle of the
// screen with y up.
class GfxRender : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Reset();
    // A failed assertion here keeps the test body from running, so r is never used without a
    // renderer. TearDown still runs.
    ASSERT_TRUE(Renderer::InitHeadless());
    r = Renderer::Get();
    Node* c = World::Get().CreateNode("Camera");
    cam = c->AddComponent<Camera>();
    cam->orthographicSize = 5;
    cam->backgroundColor = Color(0, 0, 0);
    canvas = World::Get().CreateNode("Canvas");
    canvas->AddComponent<Canvas>();
  }
  void TearDown() override {
    // The world is emptied while the renderer is still up, the reverse of the order in SetUp.
    World::Reset();
    Renderer::Shutdown();
  }
  // Adds a square one world unit wide, centred on pos. The white texture leaves the tint as the
  // exact colour to expect, and equal orders are settled by creation, so the order of calls
  // matters.
  Sprite* AddSprite(Vec2 pos, Color c, int order = 0) {
    Node* n = World::Get().CreateNode("sprite");
    n->localPosition = pos;
    auto* s = n->AddComponent<Sprite>();
    s->sprite = Texture::White();
    s->size = {1, 1};
    s->color = c;
    s->sortingOrder = order;
    return s;
  }
  // Adds a plain coloured rectangle under the fixture's canvas, centred on pos, with both pos and
  // size in canvas units.
  Image* AddImage(Vec2 pos, Vec2 size, Color c) {
    Node* n = canvas->CreateChild("img");
    n->localPosition = pos;
    n->AddComponent<UIRect>()->size = size;
    auto* i = n->AddComponent<Image>();
    i->color = c;
    return i;
  }
  // Draws the whole scene anew on each call, so a test can change a field and see the effect at
  // once without running a world frame.
  Color At(Vec2 canvasPt) {
    r->DrawScene();
    return r->ReadPixel(canvasPt);
  }
  Color AtWorld(Vec2 w) { return At(cam->WorldToScreenPoint(w)); }
  Renderer* r = nullptr;
  Camera* cam = nullptr;
  Node* canvas = nullptr;
};

// Alpha is not compared. The tolerance of 0.02 is about five steps of an 8-bit channel.
void ExpectColor(Color got, Color want, const char* what = "") {
  EXPECT_NEAR(got.r, want.r, 0.02f) << what;
  EXPECT_NEAR(got.g, want.g, 0.02f) << what;
  EXPECT_NEAR(got.b, want.b, 0.02f) << what;
}

TEST_F(GfxRender, SpriteLandsWhereTheCameraPutsIt) {
  cam->node()->localPosition = {2, 0};
  AddSprite({3, 1}, Color(1, 0, 0));
  ExpectColor(AtWorld({3, 1}), Color(1, 0, 0), "the sprite's centre");
  ExpectColor(AtWorld({3.45f, 1.45f}), Color(1, 0, 0), "inside its corner");
  ExpectColor(AtWorld({3.6f, 1}), Color(0, 0, 0), "beside it");
  // Size 5 is half the visible height, so 1920 / 10 = 192 canvas units per world unit. The camera
  // stands at (2, 0), which puts the sprite at (1, 1) from the middle.
  ExpectColor(At({192, 192}), Color(1, 0, 0), "one world unit is 192 canvas units at size 5");
}

TEST_F(GfxRender, WorldDrawsBySortingOrderThenCreationAndTheCanvasOnTop) {
  Sprite* a = AddSprite({0, 0}, Color(1, 0, 0), 2);
  AddSprite({0, 0}, Color(0, 1, 0), 1);
  ExpectColor(AtWorld({0, 0}), Color(1, 0, 0), "higher order wins over later creation");
  a->sortingOrder = 1;
  ExpectColor(AtWorld({0, 0}), Color(0, 1, 0), "equal order: the later one on top");
  Node* custom = World::Get().CreateNode("skeleton");
  struct Dummy : Component {};
  Component* owner = custom->AddComponent<Dummy>();
  // The drawable belongs to a component, and its node decides whether it is drawn. Its order is
  // compared with the sprites' own, so 5 puts it above both.
  Renderer::RegisterWorldDrawable(owner, 5, [](DrawContext& ctx) {
    ctx.DrawTexture(nullptr, {0, 0}, {0.5f, 0.5f}, 45, Color(0, 0, 1));
  });
  ExpectColor(AtWorld({0, 0}), Color(0, 0, 1), "registered drawable at order 5");
  custom->SetActive(false);
  ExpectColor(AtWorld({0, 0}), Color(0, 1, 0), "an inactive owner is not drawn");
  custom->SetActive(true);
  AddImage({0, 0}, {50, 50}, Color(1, 1, 0));
  ExpectColor(AtWorld({0, 0}), Color(1, 1, 0), "the canvas draws over the world");
  World::Get().Destroy(custom);
  // A zero-length frame passes before the count is read, which leaves room for a removal put off
  // until the frame. The two sprites still exist, so the count covers registered drawables only.
  World::Get().Frame(0);
  EXPECT_EQ(Renderer::worldDrawableCount(), 0) << "a destroyed owner drops out";
}

TEST_F(GfxRender, PicturesKeptAtHalfTheirTexelsShowAtTheirSize) {
  // A half-size window keeps half the texels across: the picture still takes its full size, in
  // the canvas (native size) and in the world, with its colours where they were painted.
  Image32 im(200, 100);
  im.FillRoundRect(0, 0, 100, 100, 0, Color(1, 0, 0));
  im.FillRoundRect(100, 0, 100, 100, 0, Color(0, 0, 1));
  const TexturePtr full = im.ToTexture();
  // The texture scale is a setting shared by every conversion, so it goes back to 1 as soon as
  // this one texture is made.
  Image32::SetTextureScale(0.5f);
  const TexturePtr half = im.ToTexture();
  Image32::SetTextureScale(1);
  EXPECT_EQ(half->width(), 100);
  EXPECT_EQ(half->height(), 50);
  EXPECT_EQ(half->worldSize(), full->worldSize());
  Image* img = AddImage({0, 0}, {10, 10}, Color::White());
  img->sprite = half;
  // The native size comes from the picture's full 200 x 100, not from the 100 x 50 texels kept.
  // The image then spans -100 to 100 across, with the colours meeting at 0.
  img->SetNativeSize();
  EXPECT_EQ(img->node()->GetComponent<UIRect>()->size, Vec2(200, 100));
  ExpectColor(At({-60, 0}), Color(1, 0, 0), "left half");
  ExpectColor(At({60, 0}), Color(0, 0, 1), "right half");
  ExpectColor(At({120, 0}), Color(0, 0, 0), "nothing past its edge");
}

TEST_F(GfxRender, LineBandIsDrawnAlongItsPoints) {
  Node* n = World::Get().CreateNode("line");
  auto* line = n->AddComponent<LineRenderer>();
  line->SetPositions(std::vector<Vec2>{{-2, 0}, {0, 0}, {0, 2}});
  line->startWidth = line->endWidth = 0.5f;
  line->numCapVertices = line->numCornerVertices = 6;
  line->startColor = line->endColor = Color(0, 1, 1);
  ExpectColor(AtWorld({-1, 0.2f}), Color(0, 1, 1), "on the first leg");
  ExpectColor(AtWorld({0.2f, 1}), Color(0, 1, 1), "on the second leg");
  ExpectColor(AtWorld({-2.2f, 0}), Color(0, 1, 1), "inside the round cap");
  ExpectColor(AtWorld({-1, 0.35f}), Color(0, 0, 0), "outside the band");
  // This point is about 0.31 from the corner, beyond the half width of 0.25, yet inside the square
  // a mitred corner would fill. It passes only if the corner is round.
  ExpectColor(AtWorld({0.22f, -0.22f}), Color(0, 0, 0), "outside the rounded corner");
  line->color = Color(1, 1, 1, 0.5f);
  // The tint multiplies the line's own colour: cyan at alpha 0.5 over black gives half cyan.
  ExpectColor(AtWorld({-1, 0}), Color(0, 0.5f, 0.5f), "the material tint fades it");
}

TEST_F(GfxRender, ImageFillAndGroupAlpha) {
  Image* img = AddImage({0, 0}, {200, 100}, Color(1, 1, 1));
  img->fillAmount = 0.5f;
  ExpectColor(At({-50, 0}), Color(1, 1, 1), "left half shown");
  ExpectColor(At({50, 0}), Color(0, 0, 0), "right half not");
  img->fillOrigin = 1;
  ExpectColor(At({50, 0}), Color(1, 1, 1), "from the right");
  img->fillMethod = FillMethod::Radial360;
  img->fillOrigin = 2;   // from the top, clockwise: a quarter is the top-right quadrant
  img->fillAmount = 0.25f;
  // In a clockwise sweep from the top, (40, 20) lies at about 63 degrees, within the quarter's 90.
  // The next two points lie at about 297 and 117 degrees.
  ExpectColor(At({40, 20}), Color(1, 1, 1), "top-right quadrant");
  ExpectColor(At({-40, 20}), Color(0, 0, 0), "top-left not yet");
  ExpectColor(At({40, -20}), Color(0, 0, 0), "bottom-right not yet");
  img->fillAmount = 1;
  img->node()->AddComponent<CanvasGroup>()->alpha = 0.5f;
  ExpectColor(At({0, 0}), Color(0.5f, 0.5f, 0.5f), "group alpha multiplies");
}

TEST_F(GfxRender, ScrollingImageWrapsItsTexture) {
  Image32 stripes(2, 1);
  stripes.Set(0, 0, Color(1, 0, 0));
  stripes.Set(1, 0, Color(0, 0, 1));
  Image* img = AddImage({0, 0}, {400, 100}, Color::White());
  img->sprite = stripes.ToTexture();
  img->uvOffset = {0.5f, 0};
  // Sampled from u = 0.5 to 1.5: the blue half first, then the red half of the next repeat.
  ExpectColor(At({-150, 0}), Color(0, 0, 1), "blue half first");
  ExpectColor(At({150, 0}), Color(1, 0, 0), "then red, wrapped");
}

TEST_F(GfxRender, SkeletonDrawersDrawInTheirNodesUnitsInTheWorldAndOnTheCanvas) {
  auto drawer = [](const SkeletonPose&, Node*) {
    // A drawer is handed no context, so it draws through the current one, which is set only while
    // drawing. The square is one unit of the node's own space.
    DrawContext::current()->DrawTexture(nullptr, {0, 0}, {1, 1}, 0, Color(1, 0, 1));
  };
  Node* w = World::Get().CreateNode("head");
  w->localPosition = {2, 0};
  w->localScale = {0.5f, 0.5f};
  auto* sk = w->AddComponent<SkeletonAnimation>();
  sk->drawer = drawer;
  // Scale 0.5 makes the unit square reach 0.25 either side of x = 2, so its edge is at 2.25.
  ExpectColor(AtWorld({2.2f, 0}), Color(1, 0, 1), "inside the half-unit square");
  ExpectColor(AtWorld({2.3f, 0}), Color(0, 0, 0), "outside it");
  Node* ui = canvas->CreateChild("homeAnim");
  ui->localPosition = {-300, 0};
  ui->localScale = {100, 100};
  ui->AddComponent<SkeletonAnimation>()->drawer = drawer;
  ExpectColor(At({-300 + 45, 0}), Color(1, 0, 1), "a canvas skeleton in canvas units");
  ExpectColor(At({-300 + 55, 0}), Color(0, 0, 0));
  EXPECT_EQ(DrawContext::current(), nullptr) << "only valid while drawing";
}

TEST_F(GfxRender, WorldSpaceCanvasSitsInTheWorldAndTakesPresses) {
  Node* wc = World::Get().CreateNode("WorldCanvas");
  auto* c = wc->AddComponent<Canvas>();
  c->worldSpace = true;
  wc->localScale = {0.01f, 0.01f};  // 100 canvas-like units per world unit
  Node* img = wc->CreateChild("bonus");
  img->localPosition = {100, 100};     // world (1, 1)
  // At scale 0.01 the 50 units become 0.5, so the image spans 0.75 to 1.25 in the world on both
  // axes. The points at 1.2 and 0.8 fall inside, those at 1.3 outside, for drawing and presses
  // alike.
  img->AddComponent<UIRect>()->size = {50, 50};
  img->AddComponent<Image>()->color = Color(0, 1, 0);
  ExpectColor(AtWorld({1.2f, 1.2f}), Color(0, 1, 0));
  ExpectColor(AtWorld({1.3f, 1}), Color(0, 0, 0));
  EXPECT_EQ(Input::RaycastUI(cam->WorldToScreenPoint({1.2f, 0.8f})), img);
  EXPECT_EQ(Input::RaycastUI(cam->WorldToScreenPoint({1.3f, 1})), nullptr);
}

TEST_F(GfxRender, ScreenshotWritesThePngOfTheFrame) {
  AddSprite({0, 0}, Color(1, 0.5f, 0));
  auto path = (std::filesystem::temp_directory_path() / "gfx_render_test_shot.png").string();
  // A picture left by an earlier run would let the test pass without a new one being written.
  std::filesystem::remove(path);
  r->DrawScene();
  ASSERT_TRUE(r->Screenshot(path));
  SDL_Surface* s = IMG_Load(path.c_str());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 1080);
  EXPECT_EQ(s->h, 1920);
  // In this format the bytes lie as R, G, B, A whatever the machine's byte order, which the
  // indexing below relies on.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  // The middle pixel, row 960 and column 540. Rows are stepped by pitch, as a surface may pad them
  // beyond four bytes per pixel.
  auto* px = static_cast<Uint8*>(rgba->pixels) + 960 * rgba->pitch + 540 * 4;
  EXPECT_EQ(px[0], 255);
  EXPECT_NEAR(px[1], 128, 2);
  EXPECT_EQ(px[2], 0);
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(s);
  std::filesystem::remove(path);
}

TEST_F(GfxRender, TextIsDrawnInsideItsRectangle) {
  if (!Font::Available()) GTEST_SKIP() << "no DejaVu Sans on this machine";
  Node* n = canvas->CreateChild("label");
  n->AddComponent<UIRect>()->size = {600, 200};
  auto* t = n->AddComponent<Text>();
  t->text = "MMMM";
  t->fontSize = 120;
  t->color = Color(1, 1, 1);
  Vec2 size = t->PreferredSize();
  EXPECT_GT(size.x, 200);
  EXPECT_LT(size.x, 600);
  // Somewhere across the middle row a glyph stroke is white; nothing is drawn far outside.
  r->DrawScene();
  bool lit = false;
  // All samples read the one frame drawn above; going through At would draw the scene again for
  // every step.
  for (float x = -size.x / 2; x < size.x / 2 && !lit; x += 2) lit = r->ReadPixel({x, 0}).r > 0.9f;
  EXPECT_TRUE(lit);
  ExpectColor(r->ReadPixel({size.x / 2 + 20, 0}), Color(0, 0, 0), "right of the text");
}

TEST_F(GfxRender, TextsLookTheSameOnAFaceReSizedForThemAsOnTheirOwn) {
  if (!Font::Available()) GTEST_SKIP() << "no DejaVu Sans on this machine";
  // More styles than faces are kept open, twice over: the second round meets faces re-sized from
  // other sizes, outlines and weights (the warm-up's first).
  Font::Shutdown();
  Warmup::Clear();
  Font::QueueWarmup();
  Warmup::Finish();
  std::vector<Font::Style> styles;
  // The periods 3, 4 and 5 differ so that weight, outline and wrapping mix in changing ways. Sizes
  // run from 14 to 89, and outlines of 2, 3, 4 and 5 fall on i = 1, 5, 9 and 13.
  for (int i = 0; i < 16; ++i) {
    Font::Style st;
    st.pixelSize = 14 + 5 * i;
    st.bold = i % 3 != 0;
    st.outline = i % 4 == 1 ? 2 + i / 4 : 0;
    st.wrapWidth = i % 5 == 2 ? 90 : 0;
    styles.push_back(st);
  }
  const std::string text = "Level 12 +30s";
  // With a bold file, and with the regular one emboldened for bold.
  const std::string regular = Font::regularPath();
  for (const bool boldFile : {true, false}) {
    if (!boldFile) Font::SetPaths(regular);
    std::vector<std::vector<uint8_t>> fresh;
    for (const Font::Style& st : styles) {
      Font::Shutdown();  // a face of its own
      TexturePtr t = Font::Render(text, st);
      ASSERT_TRUE(t);
      fresh.push_back(t->pixels());
    }
    // Nothing is shut down between these renders, so faces are reused from style to style, and the
    // result must match the reference byte for byte.
    for (int round = 0; round < 2; ++round)
      for (size_t i = 0; i < styles.size(); ++i) {
        TexturePtr t = Font::Render(text, styles[i]);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->pixels(), fresh[i]) << "size " << styles[i].pixelSize << " outline " << styles[i].outline
                                         << " bold " << styles[i].bold << " round " << round << " bold file "
                                         << boldFile;
      }
  }
  Font::SetPaths("");

  // The only face of its file open, asked for again in another style while a text is laid out
  // with it (an outlined text measures itself on the plain face): the face in use is not taken.
  Font::Style lone;
  lone.pixelSize = 30;
  lone.outline = 2;
  lone.wrapWidth = 400;
  Font::Shutdown();
  const std::vector<uint8_t> want = Font::Render(text, lone)->pixels();
  Font::Shutdown();
  // Bold styles fill up the open faces first. Where bold has a file of its own, the regular face
  // then has to be opened by the text under test.
  for (int i = 0; i < 12; ++i) {
    Font::Style st;
    st.pixelSize = 20 + i;
    st.bold = true;
    Font::Render(text, st);
  }
  TexturePtr t = Font::Render(text, lone);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->pixels(), want);
}

TEST_F(GfxRender, MissingFontLogsOnceAndSkipsTexts) {
  // Capture starts before the bad path is set, so a message logged at that moment counts too.
  DeviceLog::StartCapture();
  Font::SetPaths("/nonexistent/NoSuchFont.ttf");
  Node* n = canvas->CreateChild("label");
  auto* t = n->AddComponent<Text>();
  t->text = "Level 1";
  r->DrawScene();
  r->DrawScene();
  EXPECT_EQ(t->PreferredSize(), (Vec2{0, 0}));
  EXPECT_FALSE(Font::Available());
  // Two draws, a measurement and an availability check all needed the font, yet the message may
  // appear just once.
  EXPECT_EQ(DeviceLog::Count("Font: DejaVu Sans not found"), 1);
  DeviceLog::StopCapture();
  Font::SetPaths("");  // back to the system font
}

TEST_F(GfxRender, TheFontShippedInTheAssetsComesFirst) {
  // The build folder's assets hold the shipped copy, as an installed tree does.
  const std::string root = Assets::ExecutableFolder() + "assets";
  if (!Assets::FileExists(root + "/fonts/DejaVuSans.ttf")) GTEST_SKIP() << "built without fonts-dejavu-core";
  Assets::SetRoot(root);
  // The paths are set after the root, here and again on the way out, so that a lookup made from
  // then on uses the root in force.
  Font::SetPaths("");
  EXPECT_TRUE(Font::Available());
  EXPECT_EQ(Font::regularPath(), root + "/fonts/DejaVuSans.ttf");
  EXPECT_EQ(Font::boldPath(), root + "/fonts/DejaVuSans-Bold.ttf");
  Assets::ResetRoot();
  Font::SetPaths("");
}

}  // namespace
}  // namespace wk
