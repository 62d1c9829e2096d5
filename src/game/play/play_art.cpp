// Procedural pictures of the in-game display. Everything is painted once, on first use.
#include "game/play/play_art.h"

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "engine/paint.h"
#include "engine/random.h"
#include "engine/warmup.h"

namespace whiskers::play_art {

namespace {

using wk::Color;
using wk::Fill;
using wk::Image32;
using wk::Vec2;

// A filled slot is returned without running paint. Callers pass a function-local static, so the
// reference stays valid after the call and later calls find the same texture.
wk::TexturePtr Cached(wk::TexturePtr& slot, const std::function<Image32()>& paint) {
  return slot ? slot : wk::Warmup::Kept(slot, paint);
}

// Scales the colour channels and leaves alpha alone: 0.8 at k = 0.55 becomes 0.44. Nothing is
// clamped, so k above 1 can leave the 0 to 1 range.
Color Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
// Moves each channel the fraction k of its way to white, so dark channels gain most: 0.2 at k =
// 0.35 becomes 0.2 + 0.8 * 0.35 = 0.48.
Color Lighten(Color c, float k) {
  return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a};
}

// Smoothstep from 0 at e0 to 1 at e1, flat at both ends so soft edges show no crease. Smooth(0,
// 70, 17.5) has t = 0.25 and gives about 0.156. e0 and e1 must differ, as their difference is the
// divisor.
float Smooth(float e0, float e1, float x) {
  float t = wk::Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// Alternates outer and inner corners, 180 / points degrees apart: five points give ten corners at
// 36 degree steps. With rotDeg 0 the first outer corner is at -90 degrees, which is straight up
// because y grows downwards.
std::vector<Vec2> Star(Vec2 c, float rOut, float rIn, int points, float rotDeg) {
  std::vector<Vec2> pts;
  for (int i = 0; i < points * 2; ++i) {
    float a = (rotDeg - 90 + i * 180.0f / points) * wk::kDeg2Rad;
    float r = (i % 2 == 0) ? rOut : rIn;
    pts.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
  }
  return pts;
}

// A glossy round button: drop shadow, vertical gradient, top shine, white rim.
void CandyCircle(Image32& img, Vec2 c, float r, Color base) {
  // The shadow disc sits 7% of r lower and the smaller face covers all but its lower edge. It
  // reaches c.y + 1.07 r, so callers centre the button slightly high: centre 96 with radius 94
  // ends near 196.6 in a 200 pixel picture.
  img.FillCircle({c.x, c.y + r * 0.07f}, r, Shade(base, 0.55f));
  img.FillCircle(c, r * 0.95f,
                 Fill::Linear({c.x, c.y - r}, Lighten(base, 0.35f), {c.x, c.y + r}, Shade(base, 0.8f)));
  // The shine's gradient reaches zero alpha at 0.1 r above the centre, just below the ellipse's
  // own lower edge, so the highlight fades out without a visible border.
  img.FillEllipse({c.x, c.y - r * 0.45f}, {r * 0.62f, r * 0.32f},
                  Fill::Linear({c.x, c.y - r * 0.8f}, Color(1, 1, 1, 0.45f), {c.x, c.y - r * 0.1f},
                               Color(1, 1, 1, 0.0f)));
  img.FillRing(c, r * 0.95f, r * 0.07f, Color(1, 1, 1, 0.85f));
}

Color BoosterColor(TypeBooster t) {
  switch (t) {
    case TypeBooster::ADDTIME: return Color::RGB(0x2fbf6a);
    case TypeBooster::SHRINK: return Color::RGB(0xff8a25);
    case TypeBooster::MAGIC: return Color::RGB(0x9b55f5);
    case TypeBooster::FREEZE: return Color::RGB(0x2aa7f5);
  }
  // Reached only by a value outside the four boosters; grey keeps the result defined.
  return Color::RGB(0x888888);
}

const Color kNavy = Color::RGB(0x14233a);
const Color kCream = Color::RGB(0xfff4e4);

// All measures follow r, so the same sign serves as a corner badge and as a picture of its own. At
// r = 28 each bar is about 29 long and 8.4 thick.
void PlusSign(Image32& img, Vec2 c, float r, Color disc) {
  img.FillCircle({c.x, c.y + 2}, r, Shade(disc, 0.6f));
  img.FillCircle(c, r, disc);
  img.FillRing(c, r, r * 0.16f, Color::White());
  float arm = r * 0.52f, w = r * 0.3f;
  img.FillRoundRect(c.x - arm, c.y - w / 2, arm * 2, w, w / 2, Color::White());
  img.FillRoundRect(c.x - w / 2, c.y - arm, w, arm * 2, w / 2, Color::White());
}

Image32 PaintStopwatch() {
  // The dial is centred left of and below the middle to leave room for the knob above and the plus
  // badge at the lower right.
  Image32 img(160, 160);
  Vec2 c{74, 86};
  // The knob parts go down before the dial, which then covers the foot of the stem: the stem ends
  // at y = 34 and the dial starts at y = 30.
  img.FillRoundRect(63, 16, 22, 18, 5, kNavy);
  img.FillRoundRect(56, 10, 36, 12, 6, kNavy);
  img.StrokePolyline({{112, 40}, {122, 30}}, 10, kNavy);
  img.FillCircle(c, 56, kNavy);
  img.FillCircle(c, 47, Fill::Radial({c.x - 10, c.y - 12}, 60, Color::White(), Color::RGB(0xdfe8f2)));
  for (int i = 0; i < 12; ++i) {
    float a = i * 30 * wk::kDeg2Rad;
    // Every third tick starts further in and is drawn thicker, which marks the quarters of the
    // dial.
    float r0 = (i % 3 == 0) ? 34 : 39;
    img.StrokePolyline({{c.x + std::cos(a) * r0, c.y + std::sin(a) * r0},
                        {c.x + std::cos(a) * 43, c.y + std::sin(a) * 43}},
                       i % 3 == 0 ? 5.0f : 3.0f, kNavy);
  }
  // A green quarter swept since the start: time coming back.
  img.FillRing(c, 31, 31, Color::RGB(0x2fbf6a, 0.35f), wk::BlendMode::Over, -90, 90);
  // The two hands lie along the edges of the green quarter, one straight up and one to the right.
  // Moving a hand means changing the ring's angles too.
  img.StrokePolyline({c, {c.x, c.y - 33}}, 7, kNavy);
  img.StrokePolyline({c, {c.x + 24, c.y}}, 7, kNavy);
  img.FillCircle(c, 7, Color::RGB(0xe8413a));
  PlusSign(img, {123, 122}, 28, Color::RGB(0x22a85a));
  return img;
}

Image32 PaintShrink() {
  Image32 img(160, 160);
  // A long striped body pulled in towards one cell, with arrows from both ends.
  Color body = Color::RGB(0xfff0d8);
  Color dim = Color(1, 1, 1, 0.35f);
  img.StrokePolyline({{14, 80}, {146, 80}}, 30, dim);
  // side mirrors one arrow about x = 80. For side = -1 the shaft runs from 12 to 44 and the tip is
  // at 52; for side = 1 they are 148, 116 and 108. Both tips stop one pixel short of the face
  // outline, which spans 53 to 107.
  for (int side = -1; side <= 1; side += 2) {
    float x0 = 80 + side * 68, x1 = 80 + side * 36;
    img.StrokePolyline({{x0, 80}, {x1, 80}}, 11, kNavy);
    float tipX = 80 + side * 28;
    img.FillPolygon({{tipX, 80}, {tipX + side * 18, 64}, {tipX + side * 18, 96}}, kNavy);
  }
  // The single cell the cat shrinks onto: a cat face.
  Vec2 c{80, 84};
  // Ears and head are first drawn in navy and then smaller in cream, so the navy left showing is
  // the outline. The cream shapes must come second.
  img.FillPolygon({{58, 70}, {62, 44}, {78, 62}}, kNavy);
  img.FillPolygon({{102, 70}, {98, 44}, {82, 62}}, kNavy);
  img.FillCircle(c, 27, kNavy);
  img.FillPolygon({{61, 68}, {64, 50}, {75, 63}}, body);
  img.FillPolygon({{99, 68}, {96, 50}, {85, 63}}, body);
  img.FillCircle(c, 22, body);
  img.FillCircle({72, 80}, 4, kNavy);
  img.FillCircle({88, 80}, 4, kNavy);
  img.FillPolygon({{76, 88}, {84, 88}, {80, 93}}, Color::RGB(0xf27a8c));
  return img;
}

Image32 PaintMagic() {
  Image32 img(160, 160);
  // The navy stroke is 18 wide and the wand over it 11, leaving 3.5 pixels of outline on each
  // side.
  img.StrokePolyline({{38, 132}, {100, 70}}, 18, kNavy);
  img.StrokePolyline({{40, 130}, {98, 72}}, 11, Color::RGB(0x3a2a5e));
  img.StrokePolyline({{88, 82}, {98, 72}}, 11, Color::White());
  Vec2 s{108, 58};
  img.FillPolygon(Star(s, 36, 16, 5, 0), kNavy);
  img.FillPolygon(Star(s, 30, 13, 5, 0),
                  Fill::Radial({s.x - 6, s.y - 8}, 34, Color::RGB(0xfff7b0), Color::RGB(0xffc21a)));
  Color spark[] = {Color::RGB(0xff6fb5), Color::RGB(0x6fe3ff), Color::RGB(0x9dff7a),
                   Color::White()};
  Vec2 at[] = {{44, 46}, {140, 112}, {72, 22}, {132, 20}};
  float sz[] = {12, 10, 8, 7};
  // The colour, position and size arrays are read in parallel, so a new spark needs an entry in
  // all three and a higher loop bound. The inner radius of 0.32 makes the four points thin.
  for (int i = 0; i < 4; ++i) img.FillPolygon(Star(at[i], sz[i], sz[i] * 0.32f, 4, 0), spark[i]);
  return img;
}

Image32 PaintSnowflake() {
  Image32 img(160, 160);
  Vec2 c{80, 80};
  // Draws the whole flake in one width and colour. Calling it for all the navy first and then all
  // the white keeps outlines from cutting across white where branches meet the arms.
  auto arms = [&](float width, Color col) {
    for (int i = 0; i < 6; ++i) {
      float a = (i * 60 - 90) * wk::kDeg2Rad;
      Vec2 d{std::cos(a), std::sin(a)};
      Vec2 tip = c + d * 62;
      img.StrokePolyline({c, tip}, width, col);
      // Twigs leave the arm at about 28 and 45 pixels from the centre, in pairs turned 50 degrees
      // to either side. The inner pair is 22 long and the outer 15, so the flake narrows towards
      // its tips.
      for (float f : {0.45f, 0.72f}) {
        Vec2 b = c + d * (62 * f);
        for (int s = -1; s <= 1; s += 2) {
          float ba = a + s * 50 * wk::kDeg2Rad;
          float len = f < 0.5f ? 22 : 15;
          img.StrokePolyline({b, b + Vec2{std::cos(ba), std::sin(ba)} * len}, width, col);
        }
      }
    }
  };
  arms(15, kNavy);
  arms(8, Color::White());
  img.FillCircle(c, 13, kNavy);
  img.FillCircle(c, 9, Color::RGB(0xd8f3ff));
  return img;
}

// Bilinear resample, for the large claim icon painted from the bar icon.
Image32 Scaled(const Image32& src, int w, int h) {
  Image32 out(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Maps pixel centres to pixel centres, so the picture does not shift by half a pixel. Going
      // from 160 to 224, x = 0 gives about -0.14, so the border samples ask src.Get for a column
      // or row just outside the source.
      float sx = (x + 0.5f) * src.width() / w - 0.5f, sy = (y + 0.5f) * src.height() / h - 0.5f;
      int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
      float fx = sx - x0, fy = sy - y0;
      // Premultiply while mixing so transparent texels do not darken the edges.
      float acc[4] = {0, 0, 0, 0};
      // The low bit of k picks the left or right neighbour and the high bit the upper or lower
      // one. The four weights add up to 1.
      for (int k = 0; k < 4; ++k) {
        int xx = x0 + (k & 1), yy = y0 + (k >> 1);
        float wgt = ((k & 1) ? fx : 1 - fx) * ((k >> 1) ? fy : 1 - fy);
        Color c = src.Get(xx, yy);
        acc[0] += c.r * c.a * wgt;
        acc[1] += c.g * c.a * wgt;
        acc[2] += c.b * c.a * wgt;
        acc[3] += c.a * wgt;
      }
      // Divides the alpha back out, because Set takes a colour that is not premultiplied. Almost
      // transparent pixels are skipped, which also avoids dividing by zero.
      if (acc[3] > 1e-5f) out.Set(x, y, Color(acc[0] / acc[3], acc[1] / acc[3], acc[2] / acc[3], acc[3]));
    }
  return out;
}

Image32 PaintIcon(TypeBooster type) {
  switch (type) {
    case TypeBooster::ADDTIME: return PaintStopwatch();
    case TypeBooster::SHRINK: return PaintShrink();
    case TypeBooster::MAGIC: return PaintMagic();
    case TypeBooster::FREEZE: return PaintSnowflake();
  }
  return Image32(160, 160);
}

}  // namespace

wk::Image32 PaintClaimIcon(TypeBooster type, int pixels) {
  // Positions below are written for a 320 pixel picture, and s turns them into the size really
  // held: pixels = 160 gives s = 0.5 and an icon 112 pixels wide.
  const float s = static_cast<float>(pixels) / 320;
  Image32 img = Image32::Scaled(320, 320, s);
  CandyCircle(img, {160, 154}, 150, BoosterColor(type));
  const int icon = static_cast<int>(std::lround(224 * s));
  // The icon is resampled to its final size before drawing. At full size it is 224 wide, so x = 48
  // leaves 48 on either side and centres it on the disc.
  img.Draw(Scaled(PaintIcon(type), icon, icon), 48, 44);
  return img;
}

wk::TexturePtr ClaimIcon(TypeBooster type) {
  static wk::TexturePtr slots[4];
  // The mask keeps the index inside the four slots whatever the enum holds. A fifth booster would
  // wrap round to slot 0 and share its picture, so the array and mask have to grow with the enum.
  int i = static_cast<int>(type) & 3;
  return Cached(slots[i], [type] { return PaintClaimIcon(type, 320); });
}

wk::TexturePtr BarPanel() {
  static wk::TexturePtr t;
  return Cached(t, [] {
    // Two flat translucent shapes: half the texels across look the same.
    Image32 img = Image32::Scaled(1020, 300, 0.5f);
    img.FillRoundRect(0, 0, 1020, 300, 60, Color(0.04f, 0.07f, 0.13f, 0.55f));
    // Inset by 6 with the corner radius also 6 smaller (60 to 54), so the lighter border keeps an
    // even width round the corners.
    img.FillRoundRect(6, 6, 1008, 288, 54, Color(1, 1, 1, 0.08f));
    return img;
  });
}

// Holds the disc alone; BoosterIcon caches the symbol in slots of its own, so the two can be
// placed and animated apart.
wk::TexturePtr BoosterButton(TypeBooster type) {
  static wk::TexturePtr slots[4];
  int i = static_cast<int>(type) & 3;
  return Cached(slots[i], [type] {
    Image32 img(200, 200);
    CandyCircle(img, {100, 96}, 94, BoosterColor(type));
    return img;
  });
}

wk::TexturePtr BoosterIcon(TypeBooster type) {
  static wk::TexturePtr slots[4];
  int i = static_cast<int>(type) & 3;
  return Cached(slots[i], [type] { return PaintIcon(type); });
}

const char* BoosterCaption(TypeBooster type) {
  switch (type) {
    // Literal text that agrees with the default of 30 in ConfigStat::timeBonus. It does not follow
    // that value, so change the two together.
    case TypeBooster::ADDTIME: return "+30s";
    case TypeBooster::SHRINK: return "Shrink";
    case TypeBooster::MAGIC: return "Magic";
    case TypeBooster::FREEZE: return "Freeze";
  }
  // An unknown type gives an empty string and not null, so the result can be used as text without
  // a check.
  return "";
}

wk::TexturePtr Badge() {
  static wk::TexturePtr t;
  return Cached(t, [] {
    Image32 img(72, 72);
    img.FillCircle({36, 38}, 33, Shade(Color::RGB(0xe8353a), 0.6f));
    img.FillCircle({36, 36}, 33, Color::White());
    // The red face is 5 pixels smaller in radius than the white disc under it, which leaves the
    // white rim.
    img.FillCircle({36, 36}, 28,
                   Fill::Linear({36, 8}, Color::RGB(0xff6a5e), {36, 64}, Color::RGB(0xd9252f)));
    return img;
  });
}

wk::TexturePtr AddSign() {
  static wk::TexturePtr t;
  return Cached(t, [] {
    Image32 img(72, 72);
    PlusSign(img, {36, 35}, 32, Color::RGB(0x22b35e));
    return img;
  });
}

wk::TexturePtr LockCover() {
  static wk::TexturePtr t;
  return Cached(t, [] {
    Image32 img(200, 200);
    // Shares the centre of the BoosterButton disc and nearly its radius, so it dims the button
    // without spilling past its edge. Keep the two in step.
    img.FillCircle({100, 96}, 90, Color(0.05f, 0.07f, 0.12f, 0.62f));
    Color gold = Color::RGB(0xffc93a), goldDark = Color::RGB(0xb9801a);
    // Angles start at 180 and sweep 180 degrees, giving the upper half of a ring. The straight
    // legs go on down from its ends and are drawn before the lock body, which hides where they
    // stop.
    img.FillRing({100, 86}, 34, 13, goldDark, wk::BlendMode::Over, 180, 180);
    img.FillRing({100, 84}, 33, 11, gold, wk::BlendMode::Over, 180, 180);
    img.StrokePolyline({{67, 84}, {67, 98}}, 12, gold);
    img.StrokePolyline({{133, 84}, {133, 98}}, 12, gold);
    img.FillRoundRect(56, 94, 88, 66, 14, goldDark);
    img.FillRoundRect(56, 92, 88, 64, 14,
                      Fill::Linear({100, 92}, Color::RGB(0xffe27a), {100, 156}, gold));
    img.FillCircle({100, 118}, 10, kNavy);
    img.FillPolygon({{94, 122}, {106, 122}, {103, 140}, {97, 140}}, kNavy);
    return img;
  });
}

wk::TexturePtr ClockIcon() {
  static wk::TexturePtr t;
  return Cached(t, [] {
    Image32 img(110, 110);
    Color red = Color::RGB(0xff5a4e);
    // Bells and feet come before the red body so that it covers their inner ends.
    img.FillCircle({24, 22}, 16, Shade(red, 0.8f));
    img.FillCircle({86, 22}, 16, Shade(red, 0.8f));
    img.StrokePolyline({{30, 96}, {22, 104}}, 8, kNavy);
    img.StrokePolyline({{80, 96}, {88, 104}}, 8, kNavy);
    img.FillCircle({55, 60}, 44, Fill::Linear({55, 16}, Lighten(red, 0.2f), {55, 104}, Shade(red, 0.8f)));
    img.FillCircle({55, 60}, 34, Color::White());
    img.StrokePolyline({{55, 60}, {55, 36}}, 6, kNavy);
    img.StrokePolyline({{55, 60}, {72, 68}}, 6, kNavy);
    img.FillCircle({55, 60}, 5, red);
    return img;
  });
}

wk::TexturePtr ClockPanel() {
  static wk::TexturePtr t;
  return Cached(t, [] {
    Image32 img(420, 140);
    img.FillRoundRect(2, 6, 416, 132, 66, Color(0, 0, 0, 0.35f));
    img.FillRoundRect(2, 2, 416, 130, 65, Color(1, 1, 1, 0.55f));
    // Inset by 6 on each side; the radius of 59 is half the height of 118, so the ends stay fully
    // round like those of the rim.
    img.FillRoundRect(8, 8, 404, 118, 59,
                      Fill::Linear({210, 8}, Color::RGB(0x24406a), {210, 126}, Color::RGB(0x14233a)));
    return img;
  });
}

wk::TexturePtr ClockFrozen() {
  static wk::TexturePtr t;
  return Cached(t, [] {
    Image32 img(420, 140);
    // These two shapes have the same position, size and radii as the rim and face of ClockPanel,
    // so either picture fits in the other's place. Change the geometry in both.
    img.FillRoundRect(2, 2, 416, 130, 65, Color::White());
    img.FillRoundRect(8, 8, 404, 118, 59,
                      Fill::Linear({210, 8}, Color::RGB(0xeefaff), {210, 126}, Color::RGB(0x9ad8ff)));
    // Rime creeping in from the rim.
    wk::RandomStream rng(7);
    // The stream has a fixed seed, so the rime looks the same on every run. Adding or reordering
    // draws changes every spike after that point.
    auto u = [&rng] { return rng.Value(); };
    // Even spikes hang from the top edge and odd ones rise from the bottom; dir flips both the
    // spike and its two side twigs, so these lean the way the spike grows.
    for (int i = 0; i < 26; ++i) {
      bool top = i % 2 == 0;
      float x = 40 + u() * 340;
      float y = top ? 12 : 122;
      float len = 14 + u() * 18;
      float dir = top ? 1.0f : -1.0f;
      Vec2 a{x, y}, b{x + (u() - 0.5f) * 16, y + dir * len};
      img.StrokePolyline({a, b}, 3, Color(1, 1, 1, 0.9f));
      Vec2 m = Vec2::Lerp(a, b, 0.5f);
      img.StrokePolyline({m, m + Vec2{8, dir * 6}}, 2, Color(1, 1, 1, 0.8f));
      img.StrokePolyline({m, m + Vec2{-8, dir * 6}}, 2, Color(1, 1, 1, 0.8f));
    }
    img.FillEllipse({130, 34}, {90, 12}, Color(1, 1, 1, 0.55f));
    return img;
  });
}

wk::TexturePtr IcePiece() {
  static wk::TexturePtr t;
  return Cached(t, [] {
    Image32 img(110, 100);
    std::vector<Vec2> chunk = {{10, 70}, {22, 28}, {48, 10}, {86, 18}, {102, 52}, {88, 88}, {40, 94}};
    img.FillPolygon(chunk, Color::RGB(0x5fb8e8));
    // The same seven corners as the outer chunk, each pulled inwards, so the darker blue shows as
    // a rim. A corner moved in one list should move in the other.
    std::vector<Vec2> inner = {{18, 68}, {27, 32}, {50, 16}, {82, 23}, {96, 52}, {84, 82}, {42, 88}};
    img.FillPolygon(inner, Fill::Linear({30, 16}, Color::RGB(0xf2fcff), {90, 90}, Color::RGB(0x9fdcff)));
    img.FillPolygon({{27, 34}, {50, 18}, {56, 40}, {34, 56}}, Color(1, 1, 1, 0.85f));
    img.StrokePolyline({{56, 40}, {82, 26}}, 3, Color(1, 1, 1, 0.9f));
    img.StrokePolyline({{56, 40}, {62, 84}}, 2, Color::RGB(0x7cc6ee));
    return img;
  });
}

namespace {
// The frost is the biggest picture to paint, so it is painted in steps (the rime and the
// crystals in two halves each, the sparkles), one warm-up job each; the texture comes last.
class FrostPainter {
 public:
  // W and H are the full picture's size, while the image holds fewer pixels. kSteps must equal the
  // number of working cases in Step, since done and QueueFrostOverlay both count by it.
  static constexpr int W = 540, H = 960, kSteps = 5;
  bool done() const { return step_ >= kSteps; }
  Image32& picture() { return img_; }
  // Runs one stage per call and does nothing once all are done. The order matters: Rime sets
  // pixels directly and would overwrite crystals already drawn, and the crystals and sparkles draw
  // from one random stream.
  void Step() {
    switch (step_++) {
      case 0: Rime(0, img_.height() / 2); break;
      case 1: Rime(img_.height() / 2, img_.height()); break;
      case 2: Crystals(0, 23); break;
      case 3: Crystals(23, 46); break;
      case 4: Sparkles(); break;
      default: break;
    }
  }

 private:
  void Rime(int rowFrom, int rowTo) {
    // Low-frequency noise so the frost band is uneven, like rime on glass.
    auto noise = [](float x, float y) {
      // Two warped sine waves around 0.5, each adding at most 0.25 either way, so the result stays
      // between 0 and 1.
      return 0.5f + 0.25f * std::sin(x * 0.045f + std::sin(y * 0.03f) * 2.1f) +
             0.25f * std::sin(y * 0.052f + std::cos(x * 0.021f) * 1.7f);
    };
    // k turns held pixels into full ones. At scale 0.75 it is 1.333, so column 0 has its centre at
    // about 0.17 in the full picture.
    const float band = 120, k = 1 / img_.scale();
    for (int y = rowFrom; y < rowTo; ++y)
      for (int x = 0; x < img_.width(); ++x) {
        // The held pixel's centre in the full picture's pixels.
        const float fx = (static_cast<float>(x) + 0.5f) * k - 0.5f, fy = (static_cast<float>(y) + 0.5f) * k - 0.5f;
        float d = std::min({fx, W - 1 - fx, fy, H - 1 - fy});
        // Corners frost over more.
        float cx = std::min(fx, W - 1 - fx), cy = std::min(fy, H - 1 - fy);
        float corner = std::sqrt(cx * cx + cy * cy);
        // With noise between 0 and 1 the frost reaches 66 to 150 pixels in from an edge, and 2.2
        // times as far from a corner.
        float reach = band * (0.55f + 0.7f * noise(fx, fy));
        float a = 1 - Smooth(0, reach, d);
        // Takes the stronger of edge and corner frost; adding them could push the alpha above 1.
        a = std::max(a, 1 - Smooth(0, reach * 2.2f, corner));
        if (a <= 0.002f) continue;
        a *= 0.86f;
        // One value sets both tint and opacity, so thin frost is bluer as well as more
        // transparent.
        Color c = Color::Lerp(Color::RGB(0xbfe9ff), Color::RGB(0xf4fcff), a);
        img_.Set(x, y, c.WithAlpha(a));
      }
  }
  // Fern-like crystals growing inward from the edges.
  void Branch(Vec2 p, float ang, float len, float w, int depth) {
    Vec2 q = p + Vec2{std::cos(ang), std::sin(ang)} * len;
    // Opacity falls with each level: 0.85 for the trunk at depth 2, then 0.70, then 0.55 for the
    // last twigs.
    img_.StrokePolyline({p, q}, w, Color(1, 1, 1, 0.55f + 0.15f * depth));
    if (depth == 0) return;
    int kids = 3;
    // Three pairs of side twigs sit at a quarter, half and three quarters of the stem, at 0.37,
    // 0.29 and 0.21 of its length. With the continuation below, each stem has seven children, so a
    // depth 2 crystal is 1 + 7 + 49 = 57 strokes. One more level would multiply the work about
    // sevenfold.
    for (int k = 1; k <= kids; ++k) {
      Vec2 b = Vec2::Lerp(p, q, k / static_cast<float>(kids + 1));
      float sub = len * (0.45f - 0.08f * k);
      Branch(b, ang + 1.0f, sub, w * 0.7f, depth - 1);
      Branch(b, ang - 1.0f, sub, w * 0.7f, depth - 1);
    }
    // Carries the stem on from its tip, bent by up to about 0.3 radians, so no crystal is quite
    // straight.
    Branch(q, ang + (rng_.Value() - 0.5f) * 0.6f, len * 0.6f, w * 0.8f, depth - 1);
  }
  void Crystals(int from, int to) {
    for (int i = from; i < to; ++i) {
      // Uses the overall index and not one restarted per call, so the sides keep taking turns
      // across the two halves. In each case below, ang points into the picture.
      int side = i % 4;
      float s = rng_.Value();
      Vec2 p;
      float ang;
      switch (side) {
        case 0: p = {s * W, 0}; ang = wk::kPi / 2; break;
        case 1: p = {s * W, static_cast<float>(H)}; ang = -wk::kPi / 2; break;
        case 2: p = {0, s * H}; ang = 0; break;
        default: p = {static_cast<float>(W), s * H}; ang = wk::kPi; break;
      }
      // Tilts the stem by at most about 0.55 radians, some 31 degrees, so it still grows inwards.
      ang += (rng_.Value() - 0.5f) * 1.1f;
      Branch(p, ang, 46 + rng_.Value() * 50, 3.2f, 2);
    }
  }
  void Sparkles() {
    for (int i = 0; i < 70; ++i) {
      // One draw picks both the edge and the depth within an 80 pixel band: for odd i, e = 0.25
      // gives y = 40 and e = 0.75 gives y = 960 - 40 = 920. Even i does the same for the left and
      // right edges.
      float e = rng_.Value();
      Vec2 p = i % 2 ? Vec2{rng_.Value() * W, e < 0.5f ? e * 160 : H - (e - 0.5f) * 160}
                     : Vec2{e < 0.5f ? e * 160 : W - (e - 0.5f) * 160, rng_.Value() * H};
      img_.FillPolygon(Star(p, 5 + rng_.Value() * 5, 1.3f, 4, 45 * (i % 2)), Color(1, 1, 1, 0.9f));
    }
  }
  // Shown twice its size over the whole canvas: three quarters of its texels look the same.
  Image32 img_ = Image32::Scaled(W, H, 0.75f);
  wk::RandomStream rng_{11};
  int step_ = 0;
};

// Keeps the half-painted picture between warm-up jobs. It is empty before the first step and again
// once the texture exists.
std::unique_ptr<FrostPainter>& Frost() {
  static std::unique_ptr<FrostPainter> painter;
  return painter;
}
wk::TexturePtr& FrostSlot() {
  static wk::TexturePtr t;
  return t;
}
}  // namespace

// Finishes whatever steps the warm-up has not reached, so an early call still gets the whole
// picture, at the cost of painting the rest at once.
wk::TexturePtr FrostOverlay() {
  wk::TexturePtr& t = FrostSlot();
  if (t) return t;
  auto& painter = Frost();
  if (!painter) painter = std::make_unique<FrostPainter>();
  while (!painter->done()) painter->Step();
  t = painter->picture().ToTexture();
  t->name = "FrostOverlay";
  // The texture is stored in the slot by now, so the painter and its pixel buffer can go.
  painter.reset();
  return t;
}

void QueueFrostOverlay() {
  for (int i = 0; i < FrostPainter::kSteps; ++i)
    wk::Warmup::Add([] {
      // FrostOverlay may have finished the picture before this job runs. Without this check the
      // job would make a new painter that nothing needs.
      if (FrostSlot()) return;
      auto& painter = Frost();
      if (!painter) painter = std::make_unique<FrostPainter>();
      if (!painter->done()) painter->Step();
    });
  // Comes after the painting jobs, so that when they have run only the texture is left to make.
  wk::Warmup::Add([] { FrostOverlay(); });
}

wk::TexturePtr WarningGlow() {
  static wk::TexturePtr t;
  return Cached(t, [] {
    // A soft glow shown four times its size: half its texels (a quarter of the memory) look the
    // same.
    const int W = 270, H = 480;
    Image32 img = Image32::Scaled(W, H, 0.5f);
    const float k = 1 / img.scale();
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        // The same centre mapping as in the frost. With k = 2 the first column lands on 0.5 and
        // the last on 268.5, equally far from their edges, so the glow is symmetrical.
        const float fx = (static_cast<float>(x) + 0.5f) * k - 0.5f, fy = (static_cast<float>(y) + 0.5f) * k - 0.5f;
        float d = std::min({fx, W - 1 - fx, fy, H - 1 - fy});
        float a = 1 - Smooth(0, 70, d);
        if (a <= 0.002f) continue;
        // Squaring a pulls the red towards the rim: 35 pixels in, a is 0.5 and the alpha only
        // about 0.21.
        img.Set(x, y, Color::RGB(0xff2a2a, 0.85f * a * a));
      }
    return img;
  });
}

wk::TexturePtr PauseButton() {
  static wk::TexturePtr t;
  return Cached(t, [] {
    Image32 img(150, 150);
    CandyCircle(img, {75, 72}, 70, Color::RGB(0x3f86f2));
    // The bars span 48 to 66 and 84 to 102, mirrored about the button's centre at x = 75.
    img.FillRoundRect(48, 42, 18, 58, 8, Color::White());
    img.FillRoundRect(84, 42, 18, 58, 8, Color::White());
    return img;
  });
}

wk::TexturePtr SkipButton() {
  static wk::TexturePtr t;
  return Cached(t, [] {
    Image32 img(150, 150);
    CandyCircle(img, {75, 72}, 70, Color::RGB(0xffa21f));
    img.FillPolygon({{40, 44}, {74, 71}, {40, 98}}, Color::White());
    img.FillPolygon({{74, 44}, {108, 71}, {74, 98}}, Color::White());
    img.FillRoundRect(108, 44, 10, 54, 4, Color::White());
    return img;
  });
}

wk::TexturePtr SpotRing() {
  static wk::TexturePtr t;
  return Cached(t, [] {
    Image32 img(256, 256);
    Vec2 c{128, 128};
    // Widest and softest ring first, so the solid yellow and the thin white line stay crisp on top
    // of the glow.
    img.FillRing(c, 127, 26, Fill::Radial(c, 127, Color::RGB(0xfff3a0, 0.7f), Color::RGB(0xfff3a0, 0)));
    img.FillRing(c, 110, 12, Color::RGB(0xffe35a));
    img.FillRing(c, 106, 5, Color::White());
    return img;
  });
}

wk::TexturePtr MaskHole() {
  static wk::TexturePtr t;
  return Cached(t, [] {
    // A soft hole stretched over the screen: half the texels across look the same.
    Image32 img = Image32::Scaled(256, 256, 0.5f);
    const float k = 1 / img.scale();
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        float d = Vec2::Distance({(x + 0.5f) * k, (y + 0.5f) * k}, {128, 128});
        // Fully clear up to 54 pixels from the centre and 0.68 dark from 66 on, with the soft edge
        // halfway at 60. Changing these radii changes how much a given stretch leaves visible.
        img.Set(x, y, Color(0.02f, 0.03f, 0.08f, 0.68f * Smooth(54, 66, d)));
      }
    return img;
  });
}

wk::TexturePtr Paw() {
  static wk::TexturePtr t;
  return Cached(t, [] {
    Image32 img(160, 160);
    Color pad = Color::RGB(0xf48aa0);
    // Arm from the lower right, paw at the upper left; the tip of the front toe is the point.
    // The arm ends in a rounded stub inside the picture, so no edge cuts it.
    img.StrokePolyline({{128, 130}, {78, 80}}, 58, kNavy);
    img.StrokePolyline({{128, 130}, {78, 80}}, 46, kCream);
    // Drawn over the finished arm, so an arc of navy stays between arm and paw and sets the paw
    // apart.
    img.FillCircle({66, 66}, 38, kNavy);
    img.FillCircle({66, 66}, 32, kCream);
    img.FillCircle({42, 36}, 17, kNavy);
    img.FillCircle({42, 36}, 12, kCream);
    img.FillEllipse({70, 72}, {15, 12}, pad);
    img.FillCircle({44, 38}, 6, pad);
    img.FillCircle({56, 52}, 6, pad);
    img.FillCircle({78, 46}, 6, pad);
    img.FillCircle({88, 60}, 6, pad);
    // Comes last so that the shadow is made from the whole paw and not from one of its parts.
    img.AddShadow({4, 6}, 5, Color(0, 0, 0, 0.35f));
    return img;
  });
}

wk::TexturePtr Rays() {
  static wk::TexturePtr t;
  return Cached(t, [] {
    Image32 img = Image32::Scaled(512, 512, 0.75f);  // soft: three quarters of the texels look the same
    Vec2 c{256, 256};
    Fill f = Fill::Radial(c, 256, Color::RGB(0xfff1a8, 0.75f), Color::RGB(0xfff1a8, 0));
    for (int i = 0; i < 14; ++i) {
      // Fourteen rays lie about 25.7 degrees apart and each is 16 degrees wide (h either way),
      // which leaves gaps of nearly 10 degrees.
      float a = i * (360.0f / 14) * wk::kDeg2Rad, h = 8 * wk::kDeg2Rad;
      img.FillPolygon({c, c + Vec2{std::cos(a - h), std::sin(a - h)} * 256,
                       c + Vec2{std::cos(a + h), std::sin(a + h)} * 256},
                      f);
    }
    // Covers the middle, where all the ray points meet, with one even glow.
    img.FillCircle(c, 120, Fill::Radial(c, 120, Color::RGB(0xffffff, 0.6f), Color::RGB(0xfff1a8, 0)));
    return img;
  });
}

wk::TexturePtr ClaimButton() {
  static wk::TexturePtr t;
  return Cached(t, [] {
    Image32 img(380, 140);
    Color g = Color::RGB(0x2fbf4a);
    img.FillRoundRect(4, 12, 372, 124, 56, Shade(g, 0.55f));
    // The face ends 10 pixels above the bottom of the darker shape, which shows below it as the
    // button's thickness.
    img.FillRoundRect(4, 4, 372, 122, 56, Fill::Linear({190, 4}, Lighten(g, 0.3f), {190, 126}, Shade(g, 0.85f)));
    img.FillRoundRect(30, 14, 320, 40, 20, Color(1, 1, 1, 0.3f));
    return img;
  });
}

wk::TexturePtr WarningStrip() {
  static wk::TexturePtr t;
  return Cached(t, [] {
    Image32 img(1080, 180);
    img.FillRoundRect(0, 0, 1080, 180, 0,
                      Fill::Linear({0, 0}, Color::RGB(0x8a0f12, 0.95f), {0, 180}, Color::RGB(0x4a0508, 0.95f)));
    for (int band = 0; band < 2; ++band) {
      // The lower band starts at 158 so that its 22 pixels end exactly at the height of 180.
      float y0 = band == 0 ? 0 : 158;
      img.FillRoundRect(0, y0, 1080, 22, 0, Color::RGB(0x1a1a1a));
      // Stripes are 18 wide and repeat every 36, so yellow and black are equal. The range runs
      // well past the right edge at 1080, and what lies outside the picture is not seen.
      for (int i = -1; i < 40; ++i) {
        float x = i * 36.0f;
        img.FillPolygon({{x, y0 + 22}, {x + 18, y0 + 22}, {x + 36, y0}, {x + 18, y0}},
                        Color::RGB(0xffd21a));
      }
    }
    return img;
  });
}

wk::TexturePtr WarningSign() {
  static wk::TexturePtr t;
  return Cached(t, [] {
    Image32 img(220, 200);
    // The first corner is repeated to close the outline. The wide stroke thickens the triangle and
    // the fill below closes its middle; the yellow pair repeats this on a smaller triangle,
    // leaving a black border.
    img.StrokePolyline({{110, 22}, {198, 178}, {22, 178}, {110, 22}}, 30, Color::RGB(0x1a1a1a));
    img.FillPolygon({{110, 22}, {198, 178}, {22, 178}}, Color::RGB(0x1a1a1a));
    img.StrokePolyline({{110, 32}, {188, 172}, {32, 172}, {110, 32}}, 14, Color::RGB(0xffd21a));
    img.FillPolygon({{110, 32}, {188, 172}, {32, 172}}, Color::RGB(0xffd21a));
    img.FillRoundRect(100, 70, 20, 62, 9, Color::RGB(0x1a1a1a));
    img.FillCircle({110, 152}, 11, Color::RGB(0x1a1a1a));
    return img;
  });
}

}  // namespace whiskers::play_art
