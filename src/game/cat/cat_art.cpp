// Painting the cats and posing them by animation.
#include "game/cat/cat_art.h"

#include <cmath>
#include <cstdlib>

#include "engine/graphics.h"
#include "engine/paint.h"
#include "engine/renderer.h"
#include "engine/skeleton.h"
#include "game/board/data_sprite.h"
#include "game/cat/path_generator.h"
#include "game/cat/worm.h"

namespace whiskers {

using wk::Color;
using wk::Fill;
using wk::Image32;
using wk::Vec2;

namespace {

constexpr float kTwoPi = 2 * wk::kPi;
const Color kInk = Color(0.12f, 0.09f, 0.13f);
const Color kPink = Color(1.0f, 0.62f, 0.70f);
const Color kMouth = Color(0.42f, 0.07f, 0.14f);

Color Mix(Color a, Color b, float t) { return Color::Lerp(a, b, t); }

void PaintEye(Image32& img, Vec2 c, CatFace face, bool left) {
  switch (face) {
    case CatFace::Normal:
      img.FillEllipse(c, {10.5f, 11.5f}, Color::White());
      img.FillCircle(c + Vec2(left ? 1.0f : -1.0f, 2.0f), 7.0f, kInk);
      // Both highlights end up 2.5 px right of their pupil's centre (3.5 - 1 on the left, 1.5 + 1
      // on the right), so the light comes from one side; mirroring them like the pupils would lose
      // that.
      img.FillCircle(c + Vec2(left ? 3.5f : 1.5f, -1.5f), 2.6f, Color::White());
      break;
    case CatFace::Blink:
      img.StrokePolyline({c + Vec2(-8, 1), c + Vec2(0, 5), c + Vec2(8, 1)}, 3.6f, kInk);
      break;
    case CatFace::Eat:  // wide open, looking at the fruit
      img.FillEllipse(c, {11, 12}, Color::White());
      img.FillCircle(c + Vec2(0, 3.5f), 7.5f, kInk);
      img.FillCircle(c + Vec2(2.5f, 0.5f), 2.6f, Color::White());
      break;
    case CatFace::Impact: {
      const float s = left ? 1.0f : -1.0f;
      img.StrokePolyline({c + Vec2(-7 * s, -7), c + Vec2(6 * s, 0), c + Vec2(-7 * s, 7)}, 3.8f, kInk);
      break;
    }
  }
}

// Head pictures, 128 px square, ears up and face down: the art faces down at rotation 0. The
// head is painted once per colour and the four faces on copies of it.
std::array<std::shared_ptr<wk::Texture>, 4> PaintHeads(int id) {
  const Color body = PaletteColor(id);
  const Color shade = PaletteShade(id);
  const Color light = Mix(body, Color::White(), 0.55f);
  Image32 base(128, 128);
  const std::vector<Vec2> earL{{20, 62}, {19, 8}, {60, 36}};
  const std::vector<Vec2> earR{{108, 62}, {109, 8}, {68, 36}};
  // outline first, the fill on top of it
  base.StrokePolyline({earL[0], earL[1], earL[2], earL[0]}, 8, shade);
  base.StrokePolyline({earR[0], earR[1], earR[2], earR[0]}, 8, shade);
  // The fill painted later has radii 46 and 41, so 4 px of this darker ellipse stay visible all
  // round. The 8 px ear strokes match it, since half of each stroke lies outside its ear.
  base.FillEllipse({64, 74}, {50, 45}, shade);
  base.FillPolygon(earL, body);
  base.FillPolygon(earR, body);
  base.FillPolygon({{28, 52}, {26, 20}, {50, 37}}, Mix(body, kPink, 0.6f));
  base.FillPolygon({{100, 52}, {102, 20}, {78, 37}}, Mix(body, kPink, 0.6f));
  base.FillEllipse({64, 74}, {46, 41}, body);
  // a soft top light makes the head read as round
  base.FillEllipse({64, 58}, {30, 16}, Mix(body, Color::White(), 0.22f).WithAlpha(0.55f));
  base.FillEllipse({64, 94}, {24, 16}, light);
  base.FillCircle({30, 92}, 6.5f, kPink.WithAlpha(0.45f));
  base.FillCircle({98, 92}, 6.5f, kPink.WithAlpha(0.45f));
  const Color whisker = kInk.WithAlpha(0.55f);
  base.StrokePolyline({{32, 88}, {6, 83}}, 2, whisker);
  base.StrokePolyline({{32, 94}, {7, 97}}, 2, whisker);
  base.StrokePolyline({{96, 88}, {122, 83}}, 2, whisker);
  base.StrokePolyline({{96, 94}, {121, 97}}, 2, whisker);

  std::array<std::shared_ptr<wk::Texture>, 4> out;
  for (int f = 0; f < 4; ++f) {
    const CatFace face = static_cast<CatFace>(f);
    Image32 img = base;
    PaintEye(img, {44, 74}, face, true);
    PaintEye(img, {84, 74}, face, false);
    if (face == CatFace::Eat) {
      img.FillEllipse({64, 103}, {15, 13}, kMouth);
      img.FillEllipse({64, 110}, {9, 5}, kPink);
    } else if (face == CatFace::Impact) {
      img.FillCircle({64, 100}, 5.5f, kMouth);
    } else {
      img.StrokePolyline({{55, 95}, {59.5f, 98.5f}, {64, 95}, {68.5f, 98.5f}, {73, 95}}, 2.6f, kInk);
    }
    // The nose comes after the mouth because the two overlap in the eating face: the mouth's top
    // edge is at 103 - 13 = 90 and the nose's tip at 91.5.
    img.FillPolygon({{57.5f, 85}, {70.5f, 85}, {64, 91.5f}}, kPink);
    out[static_cast<size_t>(f)] = img.ToTexture(128 / CatArt::kHeadSize);
    out[static_cast<size_t>(f)]->name = "cat_head" + std::to_string(id) + "_" + std::to_string(f);
  }
  return out;
}

Vec2 Bezier(Vec2 a, Vec2 b, Vec2 c, Vec2 d, float t) {
  const float u = 1 - t;
  return a * (u * u * u) + b * (3 * u * u * t) + c * (3 * u * t * t) + d * (t * t * t);
}

// Tail picture, 64 x 96 px: base at the bottom centre, tip curling at the top.
std::shared_ptr<wk::Texture> PaintTail(int id) {
  const Color body = PaletteColor(id);
  const Color shade = PaletteShade(id);
  const Color tip = Mix(body, Color::White(), 0.6f);
  Image32 img(64, 96);
  const Vec2 a{32, 94}, b{30, 62}, c{18, 34}, d{40, 12};
  // A tapering curve in short strokes: the outline pass, then the fill with a pale tip.
  constexpr int kPieces = 10;
  // The outline pass must finish before the fill starts; done piece by piece, the wider dark
  // stroke of the next piece would cover the end of the fill before it.
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < kPieces; ++i) {
      const float t0 = static_cast<float>(i) / kPieces, t1 = static_cast<float>(i + 1) / kPieces;
      // Twice a half-width that shrinks along the curve, taken at the piece's middle: 2 * (9.5 -
      // 0.2) = 18.6 px for the first piece and 2 * (9.5 - 3.8) = 11.4 px for the last.
      const float w = 2 * (9.5f - 4.0f * (t0 + t1) / 2);
      const std::vector<Vec2> piece{Bezier(a, b, c, d, t0), Bezier(a, b, c, d, (t0 + t1) / 2), Bezier(a, b, c, d, t1)};
      // The extra 5.6 px leave 2.8 px of outline on each side. In the fill pass pieces 8 and 9 (t0
      // of 0.8 and 0.9) get the pale tip; piece 7 starts at 0.7 and keeps the body colour.
      if (pass == 0) img.StrokePolyline(piece, w + 5.6f, shade);
      else img.StrokePolyline(piece, w, t0 >= 0.75f ? tip : body);
    }
  auto tex = img.ToTexture(64 / CatArt::kTailSize.x);
  tex->name = "cat_tail" + std::to_string(id);
  return tex;
}

// Sunglasses of special cats, 128 x 48 px.
std::shared_ptr<wk::Texture> PaintGlass(int id) {
  const Color rim = Mix(PaletteShade(id), kInk, 0.5f);
  Image32 img(128, 48);
  img.StrokePolyline({{44, 16}, {64, 12}, {84, 16}}, 5, rim);
  for (float cx : {32.0f, 96.0f}) {
    img.FillRoundRect(cx - 28, 6, 56, 36, 15, rim);
    img.FillRoundRect(cx - 24, 10, 48, 28, 12, Fill::Linear({cx, 10}, Color(0.25f, 0.27f, 0.38f), {cx, 38}, Color(0.05f, 0.05f, 0.09f)));
    img.StrokePolyline({{cx - 15, 30}, {cx - 3, 16}}, 4, Color::White().WithAlpha(0.7f));
    img.StrokePolyline({{cx - 5, 32}, {cx + 4, 22}}, 3, Color::White().WithAlpha(0.45f));
  }
  auto tex = img.ToTexture(128 / 0.62f);
  tex->name = "cat_glass" + std::to_string(id);
  return tex;
}

// Three short strokes fanning out in front of a face that has just hit something, 64 x 32 px,
// pointing down (the face's side).
std::shared_ptr<wk::Texture> PaintBurst() {
  Image32 img(64, 32);
  const std::vector<std::vector<Vec2>> strokes{{{32, 4}, {32, 26}}, {{16, 6}, {8, 22}}, {{48, 6}, {56, 22}}};
  for (const auto& s : strokes) img.StrokePolyline(s, 9, kInk.WithAlpha(0.8f));
  for (const auto& s : strokes) img.StrokePolyline(s, 4.5f, Color::White());
  auto tex = img.ToTexture(64 / 0.36f);
  tex->name = "cat_burst";
  return tex;
}

float Frac(float v) { return v - std::floor(v); }

}  // namespace

// ---------------------------------------------------------------- CatArt

const CatArt& CatArt::Shared() {
  static const CatArt* art = new CatArt();  // textures outlive every renderer; never freed
  return *art;
}

// Paints a colour on its first request and hands out the stored pictures after that, which is why
// colours_ is mutable. The reference stays valid: the array has a fixed size and the shared object
// is not freed.
const CatArtColour& CatArt::Of(int id) const {
  if (id < 1 || id > 9) id = 1;
  CatArtColour& c = colours_[static_cast<size_t>(id - 1)];
  // The tail stands for all three pictures as the sign that the colour is done, so a further
  // picture has to be painted inside this block as well.
  if (!c.tail) {
    c.head = PaintHeads(id);
    c.tail = PaintTail(id);
    c.glass = PaintGlass(id);
  }
  return c;
}

const std::shared_ptr<wk::Texture>& CatArt::Burst() const {
  if (!burst_) burst_ = PaintBurst();
  return burst_;
}

std::string CatArt::HeadSkin(int id) { return "head" + std::to_string(id); }
std::string CatArt::TailSkin(int id) { return "tail" + std::to_string(id); }

// Walks back over the trailing digits and reads them as the number: head3 stops at index 4 and
// gives 3. No digits at the end, or a number outside 1 to 9 such as head12, gives 0, and
// CatLook::Update then uses the cat's own id.
int CatArt::ColourOfSkin(const std::string& skin) {
  size_t i = skin.size();
  while (i > 0 && skin[i - 1] >= '0' && skin[i - 1] <= '9') --i;
  if (i == skin.size()) return 0;
  const int v = std::atoi(skin.c_str() + i);
  return v >= 1 && v <= 9 ? v : 0;
}

// ---------------------------------------------------------------- poses

HeadPose HeadPoseOf(const std::string& animation, float time, float duration, float total,
                    float phase) {
  HeadPose p;
  // A duration of 0 or less counts as 1, so nothing is divided by zero. The progress u is clamped
  // and not wrapped: a time past the end holds the last pose.
  const float d = duration > 0 ? duration : 1;
  const float u = std::clamp(time / d, 0.0f, 1.0f);
  if (animation == "idle") {
    const float s = std::sin(kTwoPi * u);
    p.scale = {1 + 0.02f * s, 1 + 0.03f * s};
    // a blink about every third second, at a moment of its own for every cat
    const float t = Frac((total / d + phase * 3.0f) / 3.0f) * 3.0f;
    if (t > 2.80f && t < 2.92f) p.face = CatFace::Blink;
  } else if (animation == "run") {
    const float s = std::sin(kTwoPi * u);
    p.scale = {1 + 0.05f * s, 1 - 0.05f * s};
    p.wobble = 8 * std::sin(kTwoPi * u + 0.6f);
    p.offset = {0, -0.02f * std::abs(s)};
  } else if (animation == "impact") {
    const float k = std::sin(wk::kPi * u);
    p.face = CatFace::Impact;
    p.scale = {1 + 0.20f * k, 1 - 0.16f * k};
    p.wobble = 9 * std::sin(3 * kTwoPi * u) * (1 - u);
    // Full until 0.7 of the play, then a straight fade to 0 at the end: u = 0.85 gives 0.15 / 0.3
    // = 0.5.
    p.burst = u < 0.7f ? 1.0f : (1 - u) / 0.3f;
  } else if (animation == "eat") {
    const float k = std::sin(wk::kPi * u);
    p.face = u < 0.8f ? CatFace::Eat : CatFace::Normal;
    p.scale = {1 + 0.14f * k, 1 + 0.10f * k};
    p.offset = {0, -0.05f * k};
  }
  return p;
}

// Wraps the time itself, since Update passes trackTime here. Running swings twice per play by up
// to 24 degrees, idling once by up to 14; other animations hold the tail straight.
float TailWagOf(const std::string& animation, float time, float duration) {
  const float d = duration > 0 ? duration : 1;
  const float u = Frac(time / d);
  if (animation == "run") return 24 * std::sin(2 * kTwoPi * u);
  if (animation == "idle") return 14 * std::sin(kTwoPi * u);
  return 0;
}

// ---------------------------------------------------------------- CatLook

void CatLook::Start() {
  if (registered_ || !worm) return;
  registered_ = true;
  // The drawing callback outlives this call, so it holds a Ref and asks it for the cat on each
  // draw; a cat that is gone is skipped.
  wk::Ref<Worm> cat(worm);
  // Order 1 puts the outline beneath the band, whose line has sorting order 2; the stripes are
  // registered with 3. The outline shows because it is 0.08 units wider than the band, 0.04 on
  // each side.
  wk::Renderer::RegisterWorldDrawable(this, 1, [cat](wk::DrawContext& ctx) {
    Worm* w = cat.get();
    if (!w || !w->line || !w->line->node()->activeInHierarchy()) return;
    const std::vector<Vec2> pts = w->line->WorldPoints();
    if (pts.size() < 2) return;
    // The outline fades with the body.
    const float a = w->line->color.a * w->line->startColor.a;
    if (a <= 0.001f) return;
    ctx.DrawPolyline(pts, CatArt::kBodyWidth + 0.08f, PaletteShade(w->id).WithAlpha(a), 10, 10);
  });
}

void BodyStripes::Start() {
  if (registered_ || !worm) return;
  registered_ = true;
  wk::Ref<Worm> cat(worm);
  wk::Renderer::RegisterWorldDrawable(this, 3, [cat](wk::DrawContext& ctx) {
    Worm* w = cat.get();
    if (!w || !w->line || !w->line->node()->activeInHierarchy()) return;
    const float a = w->line->color.a * w->line->startColor.a;
    if (a <= 0.001f) return;
    DrawStripes(ctx, w->line->WorldPoints(), PaletteShade(w->id).WithAlpha(0.42f * a));
  });
}

void BodyStripes::OnDestroy() {
  if (registered_) wk::Renderer::UnregisterWorldDrawable(this);
  registered_ = false;
}

// Walks the points once, with s as the distance of the next stripe from the tail and walked as the
// length of the segments already passed. For a total of 2 units last is 1.58 and the stripes sit
// at 0.32, 0.62, 0.92, 1.22 and 1.52; a body shorter than 0.74 gets none.
std::vector<std::array<Vec2, 3>> StripesAlong(const std::vector<Vec2>& pts) {
  std::vector<std::array<Vec2, 3>> out;
  if (pts.size() < 2) return out;
  float total = 0;
  for (size_t i = 1; i < pts.size(); ++i) total += Vec2::Distance(pts[i - 1], pts[i]);
  // From the tail, so the pattern travels with the cat; none under the head.
  const float first = 0.32f, gap = 0.3f, last = total - 0.42f;
  float s = first, walked = 0;
  for (size_t i = 1; i < pts.size() && s <= last; ++i) {
    const float len = Vec2::Distance(pts[i - 1], pts[i]);
    // A loop and not an if: DrawnBodyLine turns a straight run into one long segment, which can
    // hold several stripes. It also puts points on top of each other, and the test of len keeps
    // those empty segments from dividing by zero.
    while (len > 0 && s <= walked + len && s <= last) {
      const Vec2 dir = (pts[i] - pts[i - 1]) / len;
      const Vec2 c = pts[i - 1] + dir * (s - walked);
      const Vec2 n{-dir.y, dir.x};
      // Both ends lie 0.05 behind the middle point, so the chevron's tip points towards the head.
      // They reach 0.17 to each side, inside the band's half width of 0.31.
      out.push_back({c + n * 0.17f - dir * 0.05f, c, c - n * 0.17f - dir * 0.05f});
      s += gap;
    }
    walked += len;
  }
  return out;
}

void DrawStripes(wk::DrawContext& ctx, const std::vector<Vec2>& pts, Color color) {
  for (const auto& st : StripesAlong(pts)) ctx.DrawPolyline({st[0], st[1], st[2]}, 0.07f, color, 4, 4);
}

void CatLook::OnDestroy() {
  if (registered_) wk::Renderer::UnregisterWorldDrawable(this);
  registered_ = false;
}

void CatLook::Update() {
  if (!worm) return;
  const CatArt& art = CatArt::Shared();
  if (worm->HeadAnim && headSprite) {
    wk::SkeletonAnimation* anim = worm->HeadAnim;
    const wk::TrackEntryPtr entry = anim->GetCurrent(0);
    HeadPose pose;
    if (entry)
      pose = HeadPoseOf(entry->animation, entry->AnimationTime(), entry->duration, entry->trackTime, phase);
    int colour = CatArt::ColourOfSkin(anim->skin());
    if (colour == 0) colour = worm->id;
    headSprite->sprite = art.Of(colour).head[static_cast<size_t>(pose.face)];
    headSprite->size = {CatArt::kHeadSize, CatArt::kHeadSize};
    headSprite->color = anim->color;
    wk::Node* n = headSprite->node();
    // The pose goes onto the sprite's own node as local values, assigned and not added, so nothing
    // builds up from frame to frame.
    n->localPosition = wk::Vec3(pose.offset.x, pose.offset.y, 0);
    n->localRotation = pose.wobble;
    n->localScale = pose.scale;
    if (worm->glassIcon) worm->glassIcon->color = Color::White().WithAlpha(anim->color.a);
    if (burstSprite) {
      burstSprite->node()->SetActive(pose.burst > 0);
      burstSprite->color = Color::White().WithAlpha(pose.burst * anim->color.a);
    }
  }
  if (worm->TailAnim && tailPivot) {
    const wk::TrackEntryPtr entry = worm->TailAnim->GetCurrent(0);
    tailPivot->localRotation = entry ? TailWagOf(entry->animation, entry->trackTime, entry->duration) : 0;
  }
}

}  // namespace whiskers
