// The sprite catalogue, painted at start-up. Every picture is kIconPixels square and covers one
// cell, with a soft shadow below the shape so things sit on the board rather than float.
// The nine colours get nine different shapes as well (apple, orange, lemon, pear, berries,
// grapes, peach, fish, cookie), so colour-blind players can still tell fruit apart.
#include "game/board/data_sprite.h"

#include <array>

#include <cmath>

#include "engine/graphics.h"
#include "engine/paint.h"
#include "engine/warmup.h"

namespace whiskers {

using wk::Color;
using wk::Fill;
using wk::Image32;
using wk::Vec2;

namespace {

// Paints the board's pictures in code and keeps them as shared textures. Painter functions draw on
// a P by P image in pixel coordinates with y growing downwards, layering from back to front: rim,
// body, highlight, then usually Finish for the shadow. PaintSlot maps a slot number to a painter
// and caches the texture, so the play and editor catalogues built by Build share the same
// pictures. QueueArt can fill the slots needed for play ahead of time; otherwise they are painted
// when Build asks for them.
constexpr int P = DataSpriteSO::kIconPixels;
constexpr float kC = P * 0.5f;  // centre
const Color kInk = Color::RGB(0x3a2a2e);
const Color kLeaf = Color::RGB(0x58b04f);
const Color kLeafDark = Color::RGB(0x2f7a34);
const Color kStem = Color::RGB(0x7a4a2a);

// Indexed by colour number minus one. The order must match the switch in PaintFruitOfColour, or a
// shape would get another fruit's colour.
constexpr wk::Color kPalette[9] = {
    Color::RGB(0xef4f4f),  // 1 red
    Color::RGB(0xff9733),  // 2 orange
    Color::RGB(0xffd43b),  // 3 yellow
    Color::RGB(0x5cc15f),  // 4 green
    Color::RGB(0x3f8ff0),  // 5 blue
    Color::RGB(0xa05ad8),  // 6 purple
    Color::RGB(0xff86b8),  // 7 pink
    Color::RGB(0x22c3cf),  // 8 teal
    Color::RGB(0x9a6b4f),  // 9 brown
};

Color Mix(Color a, Color b, float t) { return Color::Lerp(a, b, t); }
Color Light(Color c, float t) { return Mix(c, Color::White(), t); }
// A t of 0.35 is the usual rim shade here, the same as PaletteShade gives.
Color Dark(Color c, float t) { return Mix(c, Color::Black(), t); }

/// A glossy ball: radial gradient from a light spot to the rim colour, with an outline.
void Ball(Image32& img, Vec2 c, float r, Color col, float outline = 3.0f) {
  // The larger dark disc goes first; the body then covers all but a ring `outline` pixels wide.
  // The ball therefore reaches r + outline from c: 41 pixels for r = 38.
  img.FillCircle(c, r + outline, Dark(col, 0.35f));
  img.FillCircle(c, r, Fill::Radial(c + Vec2(-r * 0.35f, -r * 0.4f), r * 1.5f, Light(col, 0.45f), col));
  img.FillEllipse(c + Vec2(-r * 0.38f, -r * 0.45f), {r * 0.22f, r * 0.14f}, Color::White().WithAlpha(0.8f));
}

void Leaf(Image32& img, Vec2 base, Vec2 tip) {
  // n is d turned a quarter and scaled, so the leaf bulges by the full n on one side and 0.35 n on
  // the other. From (67, 30) to (92, 18), n is (5.4, 11.25) and the fat edge hangs below; a leaf
  // pointing left gets its fat edge on top.
  const Vec2 d = tip - base, n{-d.y * 0.45f, d.x * 0.45f};
  const Vec2 mid = base + d * 0.5f;
  img.FillPolygon({base, mid + n, tip, mid - n * 0.35f}, Fill::Linear(base, kLeafDark, tip, kLeaf));
  img.StrokePolyline({base, tip}, 1.6f, kLeafDark.WithAlpha(0.7f));
}

// Call it last, once the whole shape is there to cast the shadow.
void Finish(Image32& img) { img.AddShadow({0, 5}, 5, Color(0.2f, 0.1f, 0.05f, 0.35f)); }

Image32 Apple(Color col) {
  Image32 img(P, P);
  img.StrokePolyline({{kC, 34}, {kC + 4, 18}}, 6, kStem);
  const Vec2 c{kC, 72};
  // Two discs 28 pixels apart form the dent at the top. Both rims come before both bodies, because
  // a rim drawn later would cut a dark arc across the first body.
  img.FillCircle(c + Vec2(-14, -4), 33, Dark(col, 0.35f));
  img.FillCircle(c + Vec2(14, -4), 33, Dark(col, 0.35f));
  // Both halves use the same gradient centre and radius, so their colours agree where they overlap
  // and no seam shows.
  img.FillCircle(c + Vec2(-14, -4), 30, Fill::Radial(c + Vec2(-20, -18), 50, Light(col, 0.4f), col));
  img.FillCircle(c + Vec2(14, -4), 30, Fill::Radial(c + Vec2(-20, -18), 50, Light(col, 0.4f), col));
  img.FillEllipse(c + Vec2(-20, -18), {7, 4.5f}, Color::White().WithAlpha(0.8f));
  Leaf(img, {kC + 3, 30}, {kC + 28, 18});
  Finish(img);
  return img;
}

Image32 Orange(Color col) {
  Image32 img(P, P);
  Ball(img, {kC, 68}, 38, col);
  for (int i = 0; i < 14; ++i) {  // peel dimples
    // Steps of 2.4 radians, close to the golden angle, scatter the dimples without visible spokes.
    // The radii cycle through 12, 18, 24 and 30, well inside the ball's 38.
    const float a = i * 2.4f, r = 12.0f + (i % 4) * 6.0f;
    img.FillCircle(Vec2(kC, 68) + Vec2(std::cos(a) * r, std::sin(a) * r), 1.6f, Dark(col, 0.15f).WithAlpha(0.6f));
  }
  img.FillCircle({kC, 32}, 4, kLeafDark);
  Leaf(img, {kC, 30}, {kC - 26, 20});
  Finish(img);
  return img;
}

Image32 Lemon(Color col) {
  Image32 img(P, P);
  const Vec2 c{kC, 66};
  std::vector<Vec2> outline;
  for (int i = 0; i < 64; ++i) {
    const float a = i * 2 * wk::kPi / 64;
    // The eighth power confines the stretch to the two ends: at a = 0 the half width is 44 * 1.28
    // = 56.3, while at 45 degrees pinch is already down to about 1.02.
    const float pinch = 1.0f + 0.28f * std::pow(std::abs(std::cos(a)), 8.0f);
    outline.push_back(c + Vec2(std::cos(a) * 44 * pinch, std::sin(a) * 30));
  }
  std::vector<Vec2> rim;
  // Scaling about c makes the rim thicker where the fruit is longer: about 3.9 pixels at the tips,
  // 2.1 at top and bottom.
  for (Vec2 p : outline) rim.push_back(c + (p - c) * 1.07f);
  img.FillPolygon(rim, Dark(col, 0.32f));
  img.FillPolygon(outline, Fill::Radial(c + Vec2(-14, -14), 60, Light(col, 0.5f), col));
  img.FillEllipse(c + Vec2(-16, -14), {10, 4.5f}, Color::White().WithAlpha(0.8f));
  Leaf(img, {kC + 10, 38}, {kC + 34, 22});
  Finish(img);
  return img;
}

Image32 Pear(Color col) {
  Image32 img(P, P);
  img.StrokePolyline({{kC, 30}, {kC - 3, 14}}, 6, kStem);
  const Color rim = Dark(col, 0.35f);
  img.FillCircle({kC, 50}, 22, rim);
  img.FillCircle({kC, 82}, 34, rim);
  // One Fill in image coordinates serves the neck, the belly and the piece joining them, so the
  // three blend into one body.
  const Fill body = Fill::Radial({kC - 14, 54}, 64, Light(col, 0.45f), col);
  img.FillCircle({kC, 50}, 19, body);
  img.FillCircle({kC, 82}, 31, body);
  img.FillPolygon({{kC - 19, 52}, {kC + 19, 52}, {kC + 30, 78}, {kC - 30, 78}}, body);
  img.FillEllipse({kC - 14, 70}, {6, 9}, Color::White().WithAlpha(0.7f));
  Leaf(img, {kC - 1, 26}, {kC + 24, 16});
  Finish(img);
  return img;
}

Image32 Berries(Color col) {
  Image32 img(P, P);
  // The top berry is last, so it overlaps the two below it.
  const Vec2 at[3] = {{kC - 20, 78}, {kC + 20, 78}, {kC, 48}};
  for (Vec2 c : at) {
    Ball(img, c, 22, col);
    // The little crown of a blueberry.
    for (int k = 0; k < 5; ++k) {
      // Five spokes 72 degrees apart, the first pointing straight up, since y grows downwards.
      const float a = k * 2 * wk::kPi / 5 - wk::kPi / 2;
      img.StrokePolyline({c + Vec2(8, 4), c + Vec2(8, 4) + Vec2(std::cos(a) * 5, std::sin(a) * 5)}, 2.2f,
                         Dark(col, 0.5f));
    }
  }
  Leaf(img, {kC + 6, 30}, {kC + 32, 20});
  Finish(img);
  return img;
}

Image32 Grapes(Color col) {
  Image32 img(P, P);
  img.StrokePolyline({{kC, 30}, {kC + 6, 14}}, 5, kStem);
  // Rows of three, two and one. Centres 24 pixels apart with an outer radius of 17.5 make
  // neighbours overlap, later grapes on top.
  const Vec2 at[] = {{kC - 24, 44}, {kC, 44}, {kC + 24, 44}, {kC - 12, 66}, {kC + 12, 66}, {kC, 88}};
  for (Vec2 c : at) Ball(img, c, 15, col, 2.5f);
  Leaf(img, {kC + 4, 30}, {kC + 34, 24});
  Finish(img);
  return img;
}

Image32 Peach(Color col) {
  Image32 img(P, P);
  const Vec2 c{kC, 70};
  Ball(img, c, 38, col);
  img.StrokePolyline({c + Vec2(6, -36), c + Vec2(12, -10), c + Vec2(8, 20)}, 3, Dark(col, 0.25f).WithAlpha(0.7f));
  img.FillEllipse(c + Vec2(18, 8), {10, 14}, Light(col, 0.3f).WithAlpha(0.5f));
  Leaf(img, {kC + 4, 34}, {kC - 22, 18});
  Leaf(img, {kC + 4, 34}, {kC + 28, 22});
  Finish(img);
  return img;
}

Image32 Fish(Color col) {
  Image32 img(P, P);
  const Color rim = Dark(col, 0.35f);
  const Vec2 c{kC - 8, 64};
  // The tail is painted before the body, which hides its root: the tail starts at kC + 22, while
  // the body's rim reaches kC + 34. The fish faces left.
  img.FillPolygon({{kC + 22, 64}, {kC + 52, 40}, {kC + 48, 64}, {kC + 52, 88}}, rim);
  img.FillPolygon({{kC + 24, 64}, {kC + 48, 46}, {kC + 45, 64}, {kC + 48, 82}}, Light(col, 0.2f));
  img.FillEllipse(c, {42, 28}, rim);
  img.FillEllipse(c, {39, 25}, Fill::Linear({kC, 40}, Light(col, 0.45f), {kC, 90}, col));
  for (int k = 0; k < 3; ++k)
    img.FillRing(c + Vec2(6.0f + k * 11, 0), 12, 2.2f, Light(col, 0.6f).WithAlpha(0.7f), wk::BlendMode::Over, 110, 140);
  img.FillCircle(c + Vec2(-22, -6), 7, Color::White());
  img.FillCircle(c + Vec2(-23, -6), 4, kInk);
  img.StrokePolyline({c + Vec2(-36, 6), c + Vec2(-30, 9)}, 2.5f, rim);
  Finish(img);
  return img;
}

Image32 Cookie(Color col) {
  Image32 img(P, P);
  const Vec2 c{kC, 66};
  img.FillCircle(c, 41, Dark(col, 0.35f));
  img.FillCircle(c, 38, Fill::Radial(c + Vec2(-12, -14), 60, Light(col, 0.35f), col));
  // Fixed offsets from the centre, so the cookie looks the same at each painting. The farthest,
  // (-2, -30), still ends 3.5 pixels inside the 38-pixel disc.
  const Vec2 chips[] = {{-16, -14}, {12, -20}, {20, 6}, {-6, 10}, {-22, 14}, {4, 26}, {-2, -30}};
  for (Vec2 p : chips) img.FillEllipse(c + p, {5.5f, 4.5f}, Dark(col, 0.6f));
  img.FillEllipse(c + Vec2(-14, -24), {8, 3.5f}, Color::White().WithAlpha(0.45f));
  Finish(img);
  return img;
}

Image32 PaintFruitOfColour(int id) {
  const Color col = PaletteColor(id);
  switch (id) {
    case 1: return Apple(col);
    case 2: return Orange(col);
    case 3: return Lemon(col);
    case 4: return Pear(col);
    case 5: return Berries(col);
    case 6: return Grapes(col);
    case 7: return Peach(col);
    case 8: return Fish(col);
    // Takes 9 and also ids outside 1..9, for which PaletteColor has given grey.
    default: return Cookie(col);
  }
}

Image32 PaintWool() {
  Image32 img(P, P);
  const Color col = Color::RGB(0xd98ad6);
  const Vec2 c{kC, 66};
  Ball(img, c, 38, col);
  // Yarn wound round the ball, clipped to it by staying inside the radius.
  for (int k = 0; k < 5; ++k) {
    // The strands start at heights -24, -12, 0, 12 and 24 from the centre.
    const float off = -24.0f + k * 12.0f;
    std::vector<Vec2> pts;
    for (int i = 0; i <= 16; ++i) {
      const float t = -1 + i / 8.0f;
      const float y = off + t * 10;
      // Half the chord of a radius-34 circle at height y, so strands shorten away from the middle:
      // 34 at y = 0, about 24 at y = 24. At off = 24 and t = 1, y reaches 34 and the chord shrinks
      // to nothing; max keeps rounding from handing sqrt a negative number.
      const float half = std::sqrt(std::max(0.0f, 34.0f * 34.0f - y * y));
      pts.push_back(c + Vec2(t * half, y + t * t * 6));
    }
    img.StrokePolyline(pts, 2.6f, Dark(col, 0.3f).WithAlpha(0.75f));
  }
  img.StrokePolyline({c + Vec2(30, 22), c + Vec2(44, 34), c + Vec2(40, 50), c + Vec2(52, 56)}, 3.2f,
                     Dark(col, 0.2f));
  Finish(img);
  return img;
}

Image32 PaintBone() {
  Image32 img(P, P);
  const Color rim = Color::RGB(0xa8906f), fill = Color::RGB(0xfff4de);
  const Vec2 a{kC - 30, 50}, b{kC + 30, 82};
  // Draws the whole silhouette enlarged by `grow` on every side, hence twice `grow` on the line
  // width but once on the radii. Called with 3 for the rim and then 0 for the fill, it leaves a
  // 3-pixel outline.
  auto shape = [&](float grow, const Fill& f) {
    img.StrokePolyline({a, b}, 20 + grow * 2, f);
    for (Vec2 e : {a, b}) {
      const Vec2 d = (b - a).Normalized(), n{-d.y, d.x};
      // s points outwards at either end, so the two knobs sit 4 pixels beyond the shaft's end and
      // 11 to each side of it.
      const Vec2 s = e == a ? -d : d;
      img.FillCircle(e + s * 4 + n * 11, 13 + grow, f);
      img.FillCircle(e + s * 4 - n * 11, 13 + grow, f);
    }
  };
  shape(3, rim);
  shape(0, Fill::Linear({0, 30}, Color::White(), {0, 100}, fill));
  img.StrokePolyline({a + Vec2(6, -4), b + Vec2(-10, -10)}, 3, Color::White().WithAlpha(0.8f));
  Finish(img);
  return img;
}

/// A stone block with an arrow carved on it, pointing up (the board turns it).
Image32 PaintArrow() {
  Image32 img(P, P);
  const Color stone = Color::RGB(0x8f9bb3), rim = Color::RGB(0x56607a);
  img.FillRoundRect(14, 14, P - 28, P - 30, 18, rim);
  // Inset by 3 pixels on all four sides: x runs 17 to 111 inside 14 to 114, y runs 17 to 109
  // inside 14 to 112.
  img.FillRoundRect(17, 17, P - 34, P - 36, 15, Fill::Linear({0, 17}, Light(stone, 0.35f), {0, P - 20.0f}, stone));
  const std::vector<Vec2> arrow = {{kC, 26}, {kC + 30, 58}, {kC + 12, 58}, {kC + 12, 92},
                                   {kC - 12, 92}, {kC - 12, 58}, {kC - 30, 58}};
  std::vector<Vec2> shadow;
  // A copy 3 pixels lower, painted first, shows as a dark lip under the arrow.
  for (Vec2 p : arrow) shadow.push_back(p + Vec2(0, 3));
  img.FillPolygon(shadow, Dark(stone, 0.45f));
  img.FillPolygon(arrow, Color::RGB(0xfffbf0));
  Finish(img);
  return img;
}

/// Special fruit for the editor's palette: a star fruit in rainbow slices.
Image32 PaintSpecialFruit() {
  Image32 img(P, P);
  const Vec2 c{kC, 66};
  std::vector<Vec2> star;
  for (int i = 0; i < 10; ++i) {
    // Even points are tips at radius 44, odd ones notches at 20, 36 degrees apart, starting with a
    // tip pointing up. The slices below rely on this parity.
    const float a = -wk::kPi / 2 + i * wk::kPi / 5, r = i % 2 ? 20.0f : 44.0f;
    star.push_back(c + Vec2(std::cos(a) * r, std::sin(a) * r));
  }
  std::vector<Vec2> rimStar;
  for (Vec2 p : star) rimStar.push_back(c + (p - c) * 1.1f);
  img.FillPolygon(rimStar, kInk.WithAlpha(0.8f));
  for (int i = 0; i < 5; ++i) {
    const Vec2 tip = star[static_cast<size_t>(2 * i)];
    // Each slice spans a tip and the notches either side. Adding 9 modulo 10 steps back by one
    // without going negative: slice 0 takes notch 9 on its left and 1 on its right.
    const Vec2 l = star[static_cast<size_t>((2 * i + 9) % 10)], r = star[static_cast<size_t>(2 * i + 1)];
    // Gives colours 1, 3, 5, 7 and 9 for the five slices.
    const Color col = PaletteColor(1 + (i * 2) % 9);
    img.FillPolygon({c, l, tip, r}, Fill::Linear(c, Light(col, 0.4f), tip, col));
  }
  img.FillCircle(c, 7, Color::White().WithAlpha(0.85f));
  Finish(img);
  return img;
}

/// A cat face for the editor's palette; a special cat wears the glass badge.
Image32 PaintCatIcon(int id, bool special) {
  Image32 img(P, P);
  const Color col = PaletteColor(id), rim = PaletteShade(id);
  const Vec2 c{kC, 70};
  // Ears come before the head, whose ellipse then covers their lower corners.
  img.FillPolygon({c + Vec2(-38, -8), c + Vec2(-34, -50), c + Vec2(-8, -30)}, rim);
  img.FillPolygon({c + Vec2(38, -8), c + Vec2(34, -50), c + Vec2(8, -30)}, rim);
  img.FillPolygon({c + Vec2(-32, -14), c + Vec2(-30, -42), c + Vec2(-12, -28)}, Light(col, 0.5f));
  img.FillPolygon({c + Vec2(32, -14), c + Vec2(30, -42), c + Vec2(12, -28)}, Light(col, 0.5f));
  img.FillEllipse(c, {43, 37}, rim);
  img.FillEllipse(c, {40, 34}, Fill::Radial(c + Vec2(-10, -12), 60, Light(col, 0.35f), col));
  img.FillEllipse(c + Vec2(-15, -4), {6, 8}, kInk);
  img.FillEllipse(c + Vec2(15, -4), {6, 8}, kInk);
  img.FillCircle(c + Vec2(-13, -7), 2.2f, Color::White());
  img.FillCircle(c + Vec2(17, -7), 2.2f, Color::White());
  img.FillPolygon({c + Vec2(-5, 8), c + Vec2(5, 8), c + Vec2(0, 13)}, Color::RGB(0xff9fb0));
  img.StrokePolyline({c + Vec2(-9, 17), c + Vec2(-4, 20), c + Vec2(0, 15), c + Vec2(4, 20), c + Vec2(9, 17)}, 2.2f, kInk);
  // Painted after the face because the badge overlaps the right ear.
  if (special) {
    img.FillCircle({P - 26.0f, 26}, 17, kInk);
    img.FillCircle({P - 26.0f, 26}, 14, Fill::Radial({P - 30.0f, 21}, 18, Color::RGB(0xe8fbff), Color::RGB(0x8fd9f0)));
    img.FillRing({P - 26.0f, 26}, 10, 2.5f, Color::White().WithAlpha(0.9f), wk::BlendMode::Over, 200, 70);
  }
  Finish(img);
  return img;
}

Image32 PaintCrabIcon() {
  Image32 img(P, P);
  const Color col = Color::RGB(0xf0643c), rim = Dark(col, 0.35f);
  const Vec2 c{kC, 72};
  // Multiplying x offsets by side mirrors the limbs. They precede the shell, which hides the inner
  // ends of the legs and arms.
  for (int side : {-1, 1}) {
    for (int k = 0; k < 3; ++k)
      img.StrokePolyline({c + Vec2(side * 24.0f, 4.0f + k * 8), c + Vec2(side * 44.0f, 14.0f + k * 10)}, 5, rim);
    img.StrokePolyline({c + Vec2(side * 26.0f, -10), c + Vec2(side * 38.0f, -30)}, 6, rim);
    img.FillCircle(c + Vec2(side * 40.0f, -38), 13, rim);
    img.FillCircle(c + Vec2(side * 40.0f, -38), 10, col);
    // Cuts the open pincer out of the claw. It has to follow both claw discs, or they would fill
    // the notch again.
    img.FillPolygon({c + Vec2(side * 40.0f, -38), c + Vec2(side * 46.0f, -54), c + Vec2(side * 52.0f, -40)},
                    Color::Clear(), wk::BlendMode::Erase);
  }
  img.FillEllipse(c, {33, 23}, rim);
  img.FillEllipse(c, {30, 20}, Fill::Radial(c + Vec2(-8, -8), 40, Light(col, 0.35f), col));
  for (int side : {-1, 1}) {
    img.StrokePolyline({c + Vec2(side * 9.0f, -16), c + Vec2(side * 11.0f, -28)}, 3, rim);
    img.FillCircle(c + Vec2(side * 11.0f, -30), 6, Color::White());
    img.FillCircle(c + Vec2(side * 11.0f, -30), 3, kInk);
  }
  Finish(img);
  return img;
}

Image32 PaintNullIcon() {
  Image32 img(P, P);
  img.FillRoundRect(12, 12, P - 24, P - 24, 16, Color::White().WithAlpha(0.35f));
  // Erasing the inside leaves a 4-pixel frame with a transparent middle; there is no Finish, so no
  // shadow either.
  img.FillRoundRect(16, 16, P - 32, P - 32, 13, Color::Clear(), wk::BlendMode::Erase);
  return img;
}

DataSpriteSO::Tex ToTex(const Image32& img, const char* name) {
  auto t = img.ToTexture(static_cast<float>(P));
  t->name = name;
  return t;
}

}  // namespace

wk::Color PaletteColor(int id) {
  if (id < 1 || id > 9) return Color::RGB(0x9e9e9e);
  return kPalette[id - 1];
}

wk::Color PaletteShade(int id) { return Dark(PaletteColor(id), 0.35f); }

DataSpriteSO::Tex DataSpriteSO::FruitOf(int id) const {
  // The limit is the list's own size, so a catalogue that was never built gives null rather than
  // reading past the end.
  return id >= 1 && id <= static_cast<int>(listFruit.size()) ? listFruit[static_cast<size_t>(id - 1)] : nullptr;
}

namespace {
// The pictures by slot: the null icon, then fruit, cat and special cat of each colour, then
// wool, bone, arrow, special fruit and crab. Painted one by one ahead of Build when queued.
constexpr int kSlots = 1 + 3 * 9 + 5;
// The static array keeps a texture for the rest of the run once it is painted, and later calls
// return that same object. k must lie in 0..kSlots - 1 (0 to 32); it is not checked.
DataSpriteSO::Tex PaintSlot(int k) {
  static std::array<DataSpriteSO::Tex, kSlots> slots;
  auto& t = slots[static_cast<size_t>(k)];
  if (t) return t;
  if (k == 0) {
    t = ToTex(PaintNullIcon(), "spriteNull");
  } else if (k <= 27) {
    // Three slots per colour, in the order fruit, cat, special cat. Slot 5 gives id 4 / 3 + 1 = 2
    // and remainder 1, the plain cat of colour 2; slot 27 is the special cat of colour 9.
    const int id = (k - 1) / 3 + 1;
    const std::string n = std::to_string(id);
    switch ((k - 1) % 3) {
      case 0: t = ToTex(PaintFruitOfColour(id), ("fruit" + n).c_str()); break;
      case 1: t = ToTex(PaintCatIcon(id, false), ("worm" + n).c_str()); break;
      default: t = ToTex(PaintCatIcon(id, true), ("worm" + n + "_Special").c_str()); break;
    }
  } else {
    switch (k - 28) {
      case 0: t = ToTex(PaintWool(), "Wool"); break;
      case 1: t = ToTex(PaintBone(), "Bone"); break;
      case 2: t = ToTex(PaintArrow(), "Arrow"); break;
      case 3: t = ToTex(PaintSpecialFruit(), "FruitSpecial"); break;
      default: t = ToTex(PaintCrabIcon(), "Crab"); break;
    }
  }
  return t;
}
}  // namespace

void DataSpriteSO::QueueArt() {
  // Queues only the fruit slots 1, 4, ... 25; the cat slots between them are skipped because
  // ForPlay does not use them.
  for (int id = 1; id <= 9; ++id) wk::Warmup::Add([id] { PaintSlot(3 * (id - 1) + 1); });
  for (int k = 28; k < kSlots; ++k) wk::Warmup::Add([k] { PaintSlot(k); });
  // Added last so that, with the slots already filled, this job only has to assemble the
  // catalogue. A slot still empty would simply be painted here.
  wk::Warmup::Add([] { ForPlay(); });
}

std::shared_ptr<DataSpriteSO> DataSpriteSO::Build(bool withIcons) {
  auto so = std::make_shared<DataSpriteSO>();
  if (withIcons) so->spriteNull = PaintSlot(0);
  for (int id = 1; id <= 9; ++id) {
    so->listFruit.push_back(PaintSlot(3 * (id - 1) + 1));
    if (!withIcons) continue;
    so->listWormNormal.push_back(PaintSlot(3 * (id - 1) + 2));
    so->listWormSpecial.push_back(PaintSlot(3 * (id - 1) + 3));
  }
  // These pointer tables let one loop fill the numbered fields, which share their textures with
  // the lists.
  Tex* fruits[9] = {&so->fruit1, &so->fruit2, &so->fruit3, &so->fruit4, &so->fruit5,
                    &so->fruit6, &so->fruit7, &so->fruit8, &so->fruit9};
  Tex* worms[9] = {&so->worm1, &so->worm2, &so->worm3, &so->worm4, &so->worm5,
                   &so->worm6, &so->worm7, &so->worm8, &so->worm9};
  Tex* specials[9] = {&so->worm1_Special, &so->worm2_Special, &so->worm3_Special,
                      &so->worm4_Special, &so->worm5_Special, &so->worm6_Special,
                      &so->worm7_Special, &so->worm8_Special, &so->worm9_Special};
  for (size_t k = 0; k < 9; ++k) {
    *fruits[k] = so->listFruit[k];
    // Without icons the worm lists are empty, so indexing them would run out of bounds.
    if (!withIcons) continue;
    *worms[k] = so->listWormNormal[k];
    *specials[k] = so->listWormSpecial[k];
  }
  so->Wool = PaintSlot(28);
  so->Bone = PaintSlot(29);
  so->Arrow = PaintSlot(30);
  so->FruitSpecial = PaintSlot(31);
  so->Crab = PaintSlot(32);
  return so;
}

std::shared_ptr<const DataSpriteSO> DataSpriteSO::Shared() {
  static const std::shared_ptr<const DataSpriteSO> shared = Build();
  return shared;
}

std::shared_ptr<const DataSpriteSO> DataSpriteSO::ForPlay() {
  // A separate catalogue from Shared(), built once on first call, but its textures come from the
  // same slots, so having both does not duplicate the pictures.
  static const std::shared_ptr<const DataSpriteSO> play = Build(false);
  return play;
}

}  // namespace whiskers
