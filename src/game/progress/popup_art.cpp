/*
 * Paints the popups' pictures in code on Image32 canvases and hands them out as textures. Helpers
 * draw shared shapes such as hearts and coins, and the texture functions layer them from back to
 * front, so the order of the calls matters. A picture is painted when first needed and kept in a
 * static slot, with one slot per variant where a parameter selects the look. DailySlotWide and the
 * wool ball pass their painting to wk::Warmup, the ball in several steps. Canvas y grows
 * downwards.
 */
#include "game/progress/popup_art.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/paint.h"
#include "engine/warmup.h"
#include "game/play/play_art.h"

namespace whiskers::art {
namespace {

using wk::Color;
using wk::Fill;
using wk::Image32;
using wk::Vec2;

// A heart as a square standing on its corner with a disc on each upper side: cheap to paint
// exactly. `c` is the middle of the shape, `a` the square's side.
void HeartShape(Image32& im, Vec2 c, float a, const Fill& f, wk::BlendMode m = wk::BlendMode::Over) {
  // Half the square's diagonal: a side of 118 puts the corners about 83 from the middle. Each disc
  // is as wide as the side and centred on the middle of an upper side, so it joins the square
  // without a gap.
  const float h = a / std::sqrt(2.0f);
  // The shape reaches about 0.65a above c and 0.91a below it, so a heart with a = 118 at y = 118
  // spans roughly 41 to 225.
  const Vec2 mid{c.x, c.y + 0.2f * a};
  im.FillPolygon({{mid.x, mid.y - h}, {mid.x + h, mid.y}, {mid.x, mid.y + h}, {mid.x - h, mid.y}}, f, m);
  im.FillCircle({mid.x - h / 2, mid.y - h / 2}, a / 2, f, m);
  im.FillCircle({mid.x + h / 2, mid.y - h / 2}, a / 2, f, m);
}

// Gives n + 1 points with both ends included; n must be above zero because it divides. Angles run
// counter-clockwise from the right, which is why the sine is subtracted from y: 45 to 135 degrees
// passes over the top of the circle.
std::vector<Vec2> Arc(Vec2 c, float r, float fromDeg, float toDeg, int n = 32) {
  std::vector<Vec2> pts;
  for (int i = 0; i <= n; ++i) {
    const float a = (fromDeg + (toDeg - fromDeg) * static_cast<float>(i) / n) * wk::kPi / 180;
    pts.push_back({c.x + r * std::cos(a), c.y - r * std::sin(a)});
  }
  return pts;
}

void Heart(Image32& im, Vec2 c, float a) {
  // The dark copy lies 0.06a lower and is painted first, so only its lower rim stays visible.
  HeartShape(im, {c.x, c.y + a * 0.06f}, a, Color::RGB(0xB8323A));
  HeartShape(im, c, a, Fill::Radial({c.x - a * 0.4f, c.y - a * 0.45f}, a * 1.5f, Color::RGB(0xFF8A94),
                                    Color::RGB(0xF2434F)));
  im.FillEllipse({c.x - a * 0.45f, c.y - a * 0.38f}, {a * 0.16f, a * 0.1f}, Color{1, 1, 1, 0.6f});
}

// Shade scales the colour toward black and Lift moves it toward white, both keeping alpha. A
// channel of 0.5 becomes 0.37 with Shade at 0.74 and 0.775 with Lift at 0.55.
Color Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
Color Lift(Color c, float k) { return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a}; }

void Coin(Image32& im, Vec2 c, float r) {
  // The dark ellipse is 0.16r lower than the face, which gives the coin its thickness: 9.6 units
  // at r = 60.
  im.FillEllipse({c.x, c.y + r * 0.16f}, {r, r * 0.78f}, Color::RGB(0xB87A0C));
  im.FillEllipse(c, {r, r * 0.78f}, Fill::Radial({c.x - r * 0.3f, c.y - r * 0.3f}, r * 1.3f,
                                                Color::RGB(0xFFE680), Color::RGB(0xF4AE1A)));
  im.FillEllipse(c, {r * 0.74f, r * 0.56f}, Color::RGB(0xE89C10));
  im.FillEllipse({c.x, c.y - r * 0.04f}, {r * 0.66f, r * 0.5f}, Color::RGB(0xFFCF3E));
  im.FillRoundRect(c.x - r * 0.1f, c.y - r * 0.36f, r * 0.2f, r * 0.64f, r * 0.1f, Color::RGB(0xFFF3B8));
}

// A coin lying flat, seen from the side: the rim of a stack.
void CoinEdge(Image32& im, Vec2 c, float r) {
  im.FillEllipse({c.x, c.y + r * 0.12f}, {r, r * 0.32f}, Color::RGB(0xB87A0C));
  im.FillEllipse(c, {r, r * 0.32f}, Fill::Linear({c.x - r, c.y}, Color::RGB(0xFFD659), {c.x + r, c.y},
                                                Color::RGB(0xE2960E)));
}

void Tick(Image32& im, Vec2 c, float s, float width, Color col) {
  im.StrokePolyline({{c.x - s * 0.5f, c.y + s * 0.02f}, {c.x - s * 0.12f, c.y + s * 0.38f},
                     {c.x + s * 0.55f, c.y - s * 0.36f}},
                    width, col);
}

}  // namespace

wk::TexturePtr AdIcon() {
  static wk::TexturePtr tex = [] {
    Image32 im(96, 72);
    im.FillRoundRect(4, 8, 88, 60, 14, Color::RGB(0x2E7D3A));
    im.FillRoundRect(4, 4, 88, 60, 14, Color::White());
    im.FillPolygon({{38, 18}, {38, 50}, {64, 34}}, Color::RGB(0x48B35A));
    return im.ToTexture();
  }();
  return tex;
}

// Painted at the size their popups show them (canvas units), no larger.
constexpr float kClockShown = 210, kRingShown = 330, kBrokenHeartShown = 190;

wk::TexturePtr ClockFace() {
  static wk::TexturePtr tex = [] {
    // The shapes use a 256 by 256 grid; the scale of 210 / 256, about 0.82, brings the painted
    // picture down to the size shown.
    Image32 im = Image32::Scaled(256, 256, kClockShown / 256);
    const Vec2 c{128, 138};
    // bells and legs
    im.FillCircle({62, 62}, 34, Color::RGB(0xE0524F));
    im.FillCircle({194, 62}, 34, Color::RGB(0xE0524F));
    // The legs and bells come before the body, whose disc covers their inner ends.
    im.StrokePolyline({{78, 220}, {62, 244}}, 16, Color::RGB(0xB23C3A));
    im.StrokePolyline({{178, 220}, {194, 244}}, 16, Color::RGB(0xB23C3A));
    im.FillCircle({c.x, c.y + 6}, 100, Color::RGB(0xB23C3A));
    im.FillCircle(c, 100, Fill::Radial({100, 100}, 150, Color::RGB(0xFF7C6E), Color::RGB(0xE0524F)));
    im.FillCircle(c, 78, Fill::Radial({112, 118}, 110, Color::White(), Color::RGB(0xF3E9DF)));
    // Twelve hour marks, 30 degrees apart, each 8 units long and inside the white face of radius
    // 78.
    for (int i = 0; i < 12; ++i) {
      const float a = static_cast<float>(i) * wk::kPi / 6;
      const Vec2 d{std::cos(a), std::sin(a)};
      im.StrokePolyline({{c.x + d.x * 62, c.y + d.y * 62}, {c.x + d.x * 70, c.y + d.y * 70}}, 6,
                        Color::RGB(0x8A6A5A));
    }
    im.StrokePolyline({c, {c.x, c.y - 50}}, 12, Color::RGB(0x6B4A3A));
    im.StrokePolyline({c, {c.x + 38, c.y + 8}}, 10, Color::RGB(0x6B4A3A));
    im.FillCircle(c, 10, Color::RGB(0xE0524F));
    return im.ToTexture();
  }();
  return tex;
}

wk::TexturePtr RingTrack() {
  static wk::TexturePtr tex = [] {
    Image32 im = Image32::Scaled(400, 400, kRingShown / 400);
    // The band lies between radii 162 and 196. RingFill uses the same centre, radius and width so
    // that it covers this track exactly; change both together.
    im.FillRing({200, 200}, 196, 34, Color{0.42f, 0.29f, 0.23f, 0.22f});
    return im.ToTexture();
  }();
  return tex;
}

wk::TexturePtr RingFill() {
  static wk::TexturePtr tex = [] {
    Image32 im = Image32::Scaled(400, 400, kRingShown / 400);
    im.FillRing({200, 200}, 196, 34,
                Fill::Linear({0, 0}, Color::RGB(0xFFD25A), {0, 400}, Color::RGB(0xFF8A3C)));
    return im.ToTexture();
  }();
  return tex;
}

wk::TexturePtr BrokenHeart() {
  static wk::TexturePtr tex = [] {
    const float s = kBrokenHeartShown / 256;
    Image32 whole = Image32::Scaled(256, 256, s);
    Heart(whole, {128, 118}, 118);
    // Cut along a zigzag crack and pull the halves apart.
    const std::vector<Vec2> crack{{128, 0}, {128, 40}, {112, 90}, {140, 130}, {116, 175}, {128, 240}, {128, 256}};
    std::vector<Vec2> rightSide = crack, leftSide = crack;
    // From the crack's lower end the outline goes round the two right-hand corners and closes at
    // the crack's top; leftSide does the same on the left.
    rightSide.insert(rightSide.end(), {{256, 256}, {256, 0}});
    leftSide.insert(leftSide.end(), {{0, 256}, {0, 0}});
    Image32 left = Image32::Scaled(256, 256, s), right = Image32::Scaled(256, 256, s);
    left.Draw(whole, 0, 0);
    right.Draw(whole, 0, 0);
    // Each copy loses the opposite side, so erasing rightSide is what leaves the left half.
    left.FillPolygon(rightSide, Color::White(), wk::BlendMode::Erase);
    right.FillPolygon(leftSide, Color::White(), wk::BlendMode::Erase);
    Image32 im = Image32::Scaled(256, 256, s);
    // The offsets part the halves by 20 units sideways and 8 in height.
    im.Draw(left, -10, 4);
    im.Draw(right, 10, -4);
    return im.ToTexture();
  }();
  return tex;
}

wk::TexturePtr HeartPlus() {
  static wk::TexturePtr tex = [] {
    Image32 im(256, 256);
    Heart(im, {120, 118}, 118);
    im.FillCircle({196, 190}, 46, Color::RGB(0x3E9C4C));
    im.FillCircle({196, 186}, 46, Color::RGB(0x5CC96B));
    // The two strokes cross at (196, 186), the centre of the lighter disc; move them together with
    // the badge.
    im.StrokePolyline({{196, 164}, {196, 208}}, 16, Color::White());
    im.StrokePolyline({{174, 186}, {218, 186}}, 16, Color::White());
    return im.ToTexture();
  }();
  return tex;
}

wk::TexturePtr EmptyHeart() {
  static wk::TexturePtr tex = [] {
    Image32 im(256, 256);
    HeartShape(im, {128, 118}, 122, Color::RGB(0xC9B9AC));
    // The smaller, paler heart covers the middle of the first and leaves its border as an outline.
    HeartShape(im, {128, 120}, 96, Color::RGB(0xEFE5DA));
    return im.ToTexture();
  }();
  return tex;
}

wk::TexturePtr WifiOffIcon() {
  static wk::TexturePtr tex = [] {
    Image32 im(256, 256);
    const Vec2 c{128, 196};
    const Color ink = Color::RGB(0x7E8AA6);
    // Three quarter circles, 48 units apart, open upwards from the dot. The point count falls with
    // the radius, which keeps the segments at about 14 to 17 units.
    im.StrokePolyline(Arc(c, 150, 45, 135, 14), 22, ink);
    im.StrokePolyline(Arc(c, 102, 45, 135, 10), 22, ink);
    im.StrokePolyline(Arc(c, 54, 45, 135, 6), 22, ink);
    im.FillCircle(c, 16, ink);
    // The wider erasing stroke goes first and clears about 6 units on each side of the red slash,
    // so the slash stands apart from the arcs on whatever background lies behind.
    im.StrokePolyline({{48, 36}, {214, 214}}, 30, Color::White(), wk::BlendMode::Erase);
    im.StrokePolyline({{52, 40}, {208, 208}}, 18, Color::RGB(0xF0605D));
    return im.ToTexture();
  }();
  return tex;
}

wk::TexturePtr SpinnerTexture() {
  static wk::TexturePtr tex = [] {
    Image32 im(192, 192);
    im.FillCircle({96, 96}, 92, Color{0, 0, 0, 0.35f});
    for (int i = 0; i < 10; ++i) {
      const float a = static_cast<float>(i) * wk::kPi / 5;
      // Alpha climbs from 0.25 at the first dot to 1 at the tenth, and the radius from 8 to 14
      // with it. The brightest dot ends up beside the faintest, which gives the ring a visible
      // direction when it turns.
      const float alpha = 0.25f + 0.75f * static_cast<float>(i) / 9;
      im.FillCircle({96 + 58 * std::cos(a), 96 - 58 * std::sin(a)}, 6 + 8 * alpha, Color{1, 1, 1, alpha});
    }
    return im.ToTexture();
  }();
  return tex;
}

wk::TexturePtr HomeIcon() {
  static wk::TexturePtr tex = [] {
    Image32 im(128, 128);
    im.FillPolygon({{64, 14}, {118, 62}, {104, 62}, {104, 114}, {24, 114}, {24, 62}, {10, 62}}, Color::White());
    // The door is cut out rather than painted, so the button's colour shows through it.
    im.FillRoundRect(52, 76, 24, 38, 6, Color::White(), wk::BlendMode::Erase);
    return im.ToTexture();
  }();
  return tex;
}

wk::TexturePtr ReplayIcon() {
  static wk::TexturePtr tex = [] {
    Image32 im(128, 128);
    // The arc covers 280 degrees in steps of 14 and leaves a gap from 20 to 100 degrees at the
    // upper right. Ending at 380 rather than 20 carries it past the full turn the long way round.
    im.StrokePolyline(Arc({64, 68}, 40, 100, 380, 20), 16, Color::White());
    im.FillPolygon({{14, 40}, {52, 18}, {50, 62}}, Color::White());
    return im.ToTexture();
  }();
  return tex;
}

wk::TexturePtr PlayIcon() {
  static wk::TexturePtr tex = [] {
    Image32 im(128, 128);
    im.FillPolygon({{36, 18}, {36, 110}, {110, 64}}, Color::White());
    return im.ToTexture();
  }();
  return tex;
}

wk::TexturePtr RaysTexture() {
  static wk::TexturePtr tex = [] {
    Image32 rays(256, 256);
    const Vec2 c{128, 128};
    for (int i = 0; i < 12; ++i) {
      const float a = static_cast<float>(i) * wk::kPi / 6;
      // Half a beam's angle in radians: each beam is about 15 degrees wide and they start 30
      // degrees apart, so beams and gaps are nearly equal.
      const float w = 0.13f;
      // The corners lie at 130, just past the 128 where the gradient reaches zero alpha, so the
      // beams fade out without a hard edge.
      rays.FillPolygon({c,
                        {c.x + 130 * std::cos(a - w), c.y + 130 * std::sin(a - w)},
                        {c.x + 130 * std::cos(a + w), c.y + 130 * std::sin(a + w)}},
                       Fill::Radial(c, 128, Color{1, 0.96f, 0.7f, 0.9f}, Color{1, 0.9f, 0.5f, 0}));
    }
    return rays.ToTexture();
  }();
  return tex;
}

wk::TexturePtr CatFace(bool happy) {
  static wk::TexturePtr texHappy, texSad;
  // A reference to the chosen slot, so the assignment at the end fills that slot and leaves the
  // other mood unpainted until it is asked for.
  auto& tex = happy ? texHappy : texSad;
  if (!tex) {
    Image32 im(256, 256);
    const Color fur = Color::RGB(0xFFA54A), dark = Color::RGB(0xD77A2A), ink = Color::RGB(0x4A3226);
    // The ears are painted before the head, which hides their lower corners.
    im.FillPolygon({{40, 110}, {60, 20}, {116, 70}}, dark);
    im.FillPolygon({{216, 110}, {196, 20}, {140, 70}}, dark);
    im.FillPolygon({{56, 96}, {66, 42}, {100, 74}}, Color::RGB(0xFFC0B0));
    im.FillPolygon({{200, 96}, {190, 42}, {156, 74}}, Color::RGB(0xFFC0B0));
    im.FillEllipse({128, 146}, {100, 86}, Color::RGB(0xC9702A));
    im.FillEllipse({128, 140}, {100, 86}, Fill::Radial({110, 110}, 130, Color::RGB(0xFFC27A), fur));
    if (happy) {
      // The upper part of a circle serves as a closed, smiling eye.
      im.StrokePolyline(Arc({90, 136}, 18, 20, 160, 16), 9, ink);
      im.StrokePolyline(Arc({166, 136}, 18, 20, 160, 16), 9, ink);
    } else {
      im.FillCircle({92, 130}, 14, ink);
      im.FillCircle({164, 130}, 14, ink);
      im.FillCircle({97, 125}, 5, Color::White());
      im.FillCircle({169, 125}, 5, Color::White());
      im.FillEllipse({80, 160}, {7, 12}, Color::RGB(0x7FC8FF));
    }
    im.FillPolygon({{118, 158}, {138, 158}, {128, 170}}, Color::RGB(0xF07A8A));
    if (happy) {
      im.FillEllipse({128, 190}, {22, 16}, Color::RGB(0x9A3B3B));
      im.FillEllipse({128, 198}, {12, 7}, Color::RGB(0xF07A8A));
    } else {
      // This is the top of a circle around a point below the mouth, so the corners hang down.
      im.StrokePolyline(Arc({128, 200}, 18, 30, 150, 12), 7, ink);
    }
    // Mirrors the whiskers about x = 128: s = -1 runs from 88 to 32, s = 1 from 168 to 224.
    for (int s : {-1, 1}) {
      im.StrokePolyline({{128 + s * 40.f, 172}, {128 + s * 96.f, 162}}, 4, ink);
      im.StrokePolyline({{128 + s * 40.f, 180}, {128 + s * 96.f, 184}}, 4, ink);
    }
    tex = im.ToTexture();
  }
  return tex;
}

wk::TexturePtr DailySlot(bool today) {
  static wk::TexturePtr plain, gold;
  auto& tex = today ? gold : plain;
  if (!tex) {
    Image32 im(240, 300);
    if (today) {
      im.FillRoundRect(6, 14, 228, 280, 36, Color::RGB(0xC9781A));
      // The gradient runs from 6 to 286, the card's own top and bottom, so the whole colour range
      // falls on the card. The darker card painted before it shows 8 units below as an edge.
      im.FillRoundRect(6, 6, 228, 280, 36, Fill::Linear({0, 6}, Color::RGB(0xFFE889), {0, 286}, Color::RGB(0xFFB33C)));
      im.FillRoundRect(20, 20, 200, 252, 26, Fill::Radial({120, 130}, 170, Color::RGB(0xFFFBE0), Color::RGB(0xFFD45E)));
      im.FillRoundRect(30, 26, 180, 30, 15, Color{1, 1, 1, 0.45f});
    } else {
      im.FillRoundRect(6, 14, 228, 280, 36, Color::RGB(0xD2B48E));
      im.FillRoundRect(6, 6, 228, 280, 36, Color::RGB(0xEBD3B0));
      im.FillRoundRect(18, 18, 204, 256, 26, Fill::Linear({0, 18}, Color::RGB(0xFFFDF7), {0, 274}, Color::RGB(0xF6E7D1)));
    }
    tex = im.ToTexture();
  }
  return tex;
}

wk::TexturePtr DailySlotWide(bool today) {
  static wk::TexturePtr plain, gold;
  auto& tex = today ? gold : plain;
  // The painter returns the image itself, and wk::Warmup turns it into the texture kept in this
  // slot. It captures today by value so that it does not depend on the parameter's lifetime.
  return wk::Warmup::Kept(tex, [today] {
    Image32 im(760, 250);
    if (today) {
      im.FillRoundRect(6, 14, 748, 230, 40, Color::RGB(0xC9781A));
      im.FillRoundRect(6, 6, 748, 230, 40, Fill::Linear({0, 6}, Color::RGB(0xFFE889), {0, 236}, Color::RGB(0xFFB33C)));
      im.FillRoundRect(20, 20, 720, 202, 30, Fill::Radial({380, 120}, 420, Color::RGB(0xFFFBE0), Color::RGB(0xFFD45E)));
      im.FillRoundRect(40, 26, 680, 30, 15, Color{1, 1, 1, 0.45f});
    } else {
      // The week's big gift stands out even before its day: a lilac card with gold trim.
      im.FillRoundRect(6, 14, 748, 230, 40, Color::RGB(0x9C7AC9));
      im.FillRoundRect(6, 6, 748, 230, 40, Color::RGB(0xF2C84B));
      im.FillRoundRect(18, 18, 724, 206, 30, Fill::Linear({0, 18}, Color::RGB(0xF6EEFF), {0, 224}, Color::RGB(0xE3D3F7)));
    }
    return im;
  });
}

wk::TexturePtr ReceivedMark() {
  static wk::TexturePtr tex = [] {
    Image32 im(140, 140);
    im.FillCircle({70, 76}, 62, Color::RGB(0x2E8F3B));
    im.FillCircle({70, 70}, 62, Fill::Linear({0, 8}, Color::RGB(0x8CE89A), {0, 132}, Color::RGB(0x3DBA4E)));
    im.FillRing({70, 70}, 62, 6, Color::White());
    Tick(im, {70, 72}, 64, 17, Color::White());
    return im.ToTexture();
  }();
  return tex;
}

wk::TexturePtr CoinPile(int size) {
  static wk::TexturePtr piles[3];
  // Sizes outside 1 to 3 take the nearest pile: 0 gives index 0 and 7 gives index 2, so the array
  // is never overrun.
  const int k = std::clamp(size, 1, 3) - 1;
  if (!piles[k]) {
    Image32 im(240, 240);
    im.FillEllipse({120, 214}, {96, 18}, Color{0, 0, 0, 0.16f});
    if (k == 0) {
      Coin(im, {88, 150}, 52);
      Coin(im, {150, 128}, 60);
    } else if (k == 1) {
      // Stacks grow from the bottom up, at y = 196, 180, 164, 148 and 132, so each rim overlaps
      // the one below. The full coin at 104 closes the top.
      for (int i = 0; i < 5; ++i) CoinEdge(im, {86, 196 - 16.f * i}, 50);
      Coin(im, {86, 104}, 50);
      for (int i = 0; i < 3; ++i) CoinEdge(im, {166, 200 - 16.f * i}, 44);
      Coin(im, {166, 140}, 44);
    } else {
      // Later coins cover earlier ones, so the list starts with the bottom row and ends with the
      // top coin.
      const Vec2 heap[] = {{60, 186}, {120, 192}, {180, 186}, {90, 158}, {150, 158}, {120, 128}, {70, 128}, {170, 124}, {120, 92}};
      for (Vec2 p : heap) Coin(im, p, 44);
      // Sparkles on a heap of coins.
      for (Vec2 p : {Vec2{48, 70}, Vec2{196, 64}}) {
        im.FillPolygon({{p.x, p.y - 18}, {p.x + 5, p.y - 5}, {p.x + 18, p.y}, {p.x + 5, p.y + 5},
                        {p.x, p.y + 18}, {p.x - 5, p.y + 5}, {p.x - 18, p.y}, {p.x - 5, p.y - 5}},
                       Color::RGB(0xFFF6C4));
      }
    }
    piles[k] = im.ToTexture();
  }
  return piles[k];
}

wk::TexturePtr FreeLives() {
  static wk::TexturePtr tex = [] {
    Image32 im(240, 240);
    Heart(im, {114, 116}, 128);
    std::vector<Vec2> inf;
    // Traces a figure eight lying on its side, centred on (114, 104). Step 0 is at x = 160, step
    // 12 crosses the centre and step 24 is at x = 68; step 48 returns to the start and closes the
    // line.
    for (int i = 0; i <= 48; ++i) {
      const float a = static_cast<float>(i) / 48 * 2 * wk::kPi;
      const float d = 1 + std::sin(a) * std::sin(a);
      inf.push_back({114 + 46 * std::cos(a) / d, 104 + 46 * std::sin(a) * std::cos(a) / d});
    }
    im.StrokePolyline(inf, 13, Color::White());
    // A small clock: the lives are free for a while.
    const Vec2 c{188, 182};
    im.FillCircle({c.x, c.y + 4}, 40, Color::RGB(0x2C6FB8));
    im.FillCircle(c, 40, Fill::Linear({0, c.y - 40}, Color::RGB(0x7CC4FF), {0, c.y + 40}, Color::RGB(0x3E8EE0)));
    im.FillCircle(c, 29, Color::White());
    im.StrokePolyline({c, {c.x, c.y - 20}}, 7, Color::RGB(0x35506E));
    im.StrokePolyline({c, {c.x + 15, c.y + 6}}, 7, Color::RGB(0x35506E));
    return im.ToTexture();
  }();
  return tex;
}

wk::TexturePtr BoosterGift(TypeBooster type) {
  static wk::TexturePtr slots[4];
  // The mask keeps the index within the four slots. A type with value 4 would share slot 0 with
  // value 0, so a fifth type needs a larger array and another mask.
  auto& tex = slots[static_cast<int>(type) & 3];
  if (!tex) {
    Image32 im(240, 240);
    im.FillEllipse({120, 222}, {80, 14}, Color{0, 0, 0, 0.16f});
    im.Draw(play_art::PaintClaimIcon(type, 220), 10, 4);
    tex = im.ToTexture();
  }
  return tex;
}

wk::TexturePtr ComboGift() {
  static wk::TexturePtr tex = [] {
    Image32 im(240, 240);
    im.FillEllipse({120, 222}, {104, 14}, Color{0, 0, 0, 0.16f});
    im.Draw(play_art::PaintClaimIcon(TypeBooster::SHRINK, 120), 0, 96);
    im.Draw(play_art::PaintClaimIcon(TypeBooster::FREEZE, 120), 120, 96);
    // Painted last to lie in front of the other two. Its width of 136 at x = 52 centres it on 120.
    im.Draw(play_art::PaintClaimIcon(TypeBooster::MAGIC, 136), 52, 10);
    return im.ToTexture();
  }();
  return tex;
}

namespace {
// The big wool ball in three steps (its strands are many thin strokes): the ball, then the
// strands in two halves, laid on it with the highlight.
constexpr Vec2 kWoolCentre{180, 184};
// Centred at x = 180, the ball spans 30 to 330 of a 360-wide canvas, and its dark base, 8 units
// lower, ends at y = 342.
constexpr float kWoolRadius = 150;
const Color kYarn = Color::RGB(0xE48AD8), kYarnDeep = Color::RGB(0xA94FA3);

// Strands wound round the ball: each wrap is half a great circle seen at a tilt, drawn as a few
// neighbouring threads.
void WoolStrands(Image32& strands, int from, int to) {
  const Vec2 c = kWoolCentre;
  const float r = kWoolRadius;
  // turns and tilts are read in pairs, one pair per wrap, and from and to must stay within 0 to 9.
  // A new wrap needs an entry in both arrays and a wider range in WoolBallSteps.
  const float turns[] = {10, 52, 97, 131, 166, 203, 241, 284, 322};
  const float tilts[] = {0.35f, 0.7f, 0.5f, 0.85f, 0.3f, 0.62f, 0.45f, 0.78f, 0.55f};
  for (int k = from; k < to; ++k) {
    const float rot = turns[k] * wk::kPi / 180;
    // u points along the wrap's long axis and v at a right angle to it.
    const Vec2 u{std::cos(rot), std::sin(rot)}, v{-u.y, u.x};
    for (int thread = -1; thread <= 1; ++thread) {
      // The bulge of the half ellipse: a tilt of 0.35 gives 52.5, and the three threads get 44.5,
      // 52.5 and 60.5.
      const float minor = r * tilts[k] + static_cast<float>(thread) * 8;
      std::vector<Vec2> pts;
      for (int i = 0; i <= 32; ++i) {
        const float th = wk::kPi * static_cast<float>(i) / 32;
        // The sine is zero at both ends, so the three threads meet there, 144 units from the
        // centre, and spread apart in between.
        pts.push_back(c + u * ((r - 6) * std::cos(th)) + v * (minor * std::sin(th)));
      }
      strands.StrokePolyline(pts, 3.4f, Shade(kYarn, 0.74f).WithAlpha(0.85f));
      if (thread == 0) strands.StrokePolyline(pts, 1.4f, Lift(kYarn, 0.55f).WithAlpha(0.6f));
    }
  }
}

// The ball's picture (top) with its strands painted beside it (bottom), cut apart at the end.
const wk::Warmup::Steps& WoolBallSteps() {
  static const wk::Warmup::Steps steps{
      [] {
        // Twice the ball's height: the upper half holds the ball and the lower half collects the
        // strands until the last step.
        Image32 im(360, 720);
        const Vec2 c = kWoolCentre;
        im.FillCircle({c.x, c.y + 8}, kWoolRadius, kYarnDeep);
        im.FillCircle(c, kWoolRadius, Fill::Radial({c.x - 50, c.y - 60}, kWoolRadius * 1.6f, Color::RGB(0xFFC8F4), kYarn));
        return im;
      },
      {[](Image32& im) {
         Image32 strands(360, 360);
         WoolStrands(strands, 0, 5);
         // WoolStrands paints in the ball's own coordinates, so the batch is made on a separate
         // square and laid 360 lower.
         im.Draw(strands, 0, 360);
       },
       [](Image32& im) {
         Image32 strands(360, 360);
         WoolStrands(strands, 5, 9);
         im.Draw(strands, 0, 360);
       },
       [](Image32& im) {
         const Vec2 c = kWoolCentre;
         Image32 ball(360, 360), strands(360, 360);
         ball.Draw(im, 0, 0);
         // Moving the work image up by 360 brings its lower half into this square, while the ball
         // half falls outside.
         strands.Draw(im, 0, -360);
         // Keep the strands on the ball only: everything from just inside its edge outwards goes.
         strands.FillRing(c, 260, 260 - (kWoolRadius - 4), Color::White(), wk::BlendMode::Erase);
         ball.Draw(strands, 0, 0);
         ball.FillEllipse({c.x - 56, c.y - 70}, {40, 24}, Color{1, 1, 1, 0.35f});
         // Replaces the tall work image, so the finished picture is only 360 high.
         im = std::move(ball);
       }}};
  return steps;
}

// One slot shared by WoolBallBig and QueueWoolBallBig, so a ball prepared through the queue is the
// one later requests return.
wk::TexturePtr& WoolBallSlot() {
  static wk::TexturePtr t;
  return t;
}
}  // namespace

wk::TexturePtr WoolBallBig() { return wk::Warmup::KeptSteps(WoolBallSlot(), WoolBallSteps()); }
void QueueWoolBallBig() { wk::Warmup::AddSteps(WoolBallSlot(), WoolBallSteps()); }

wk::TexturePtr YarnEnd() {
  static wk::TexturePtr tex = [] {
    Image32 im(120, 170);
    std::vector<Vec2> pts;
    for (int i = 0; i <= 24; ++i) {
      const float t = static_cast<float>(i) / 24;
      // The thread rises from y = 165 to 15 while swinging through 1.2 waves, and the swing
      // shrinks from 34 units to 60 percent of that at the top.
      pts.push_back({60 + 34 * std::sin(t * 2.4f * wk::kPi) * (1 - t * 0.4f), 165 - t * 150});
    }
    // The wide dark stroke leaves a border of 2.5 units on each side of the lighter one.
    im.StrokePolyline(pts, 12, Color::RGB(0xA94FA3));
    im.StrokePolyline(pts, 7, Color::RGB(0xE48AD8));
    return im.ToTexture();
  }();
  return tex;
}

wk::TexturePtr Sparkle() {
  static wk::TexturePtr tex = [] {
    Image32 im(64, 64);
    // The glow reaches zero alpha exactly at its radius, so no rim shows behind the star.
    im.FillCircle({32, 32}, 18, Fill::Radial({32, 32}, 18, Color{1, 1, 1, 0.7f}, Color{1, 1, 1, 0}));
    im.FillPolygon({{32, 2}, {37, 27}, {62, 32}, {37, 37}, {32, 62}, {27, 37}, {2, 32}, {27, 27}}, Color::White());
    return im.ToTexture();
  }();
  return tex;
}

}  // namespace whiskers::art
