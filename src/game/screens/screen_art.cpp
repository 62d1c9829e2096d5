/*
 * Paints pictures in code from simple shapes and hands them out as textures, each kept in a static
 * slot. The plain ones pass their slot and a painting lambda to Cached. The play button, story
 * roof and cushion are lists of steps instead, which can be queued for warm-up before they are
 * asked for, and the two cat body painters keep maps keyed by their arguments. Slots that several
 * functions share sit behind small accessors, so painting, queueing and releasing reach the same
 * texture. Shapes are laid down back to front with y growing downwards, so the order of the fill
 * calls is part of each picture.
 */
#include "game/screens/screen_art.h"

#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "engine/paint.h"
#include "engine/warmup.h"
#include "game/board/data_sprite.h"

namespace whiskers::screen_art {

using wk::Color;
using wk::Fill;
using wk::Image32;
using wk::Vec2;

namespace {

Color Mix(Color a, Color b, float t) { return Color::Lerp(a, b, t); }
// Scales the colour channels and leaves alpha alone, so a translucent colour keeps its strength.
Color Darker(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// A tiny deterministic generator so every start paints the same stars and prints.
struct Lcg {
  uint32_t s;
  float Next() {
    // Unsigned arithmetic wraps modulo 2^32, which is well defined. The low 8 bits are dropped
    // because they are the least random in such a generator, and the 24 left fit a float exactly,
    // so the result stays below 1. From s = 0 the first state is 1013904223, which gives 3960563 /
    // 16777216, about 0.236.
    s = s * 1664525u + 1013904223u;
    return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
  }
};

// Soft pictures (gradients, glows, blurs) shown large keep half their texels: the eye cannot
// tell, and each holds a quarter of the memory.
constexpr float kSoft = 0.5f;
// For backdrops with finer detail: a 540 by 960 picture keeps 405 by 720 texels, 9/16 of the full
// count, while the painting code goes on using 540 by 960 coordinates.
constexpr float kBackdrop = 0.75f;

// A filled slot is returned without running the painter; a slot reset to null goes back through
// the warm-up on the next call. The slot is passed by reference, so callers must give one that
// lives on, such as a static.
template <class F>
wk::TexturePtr Cached(wk::TexturePtr& slot, F paint) {
  return slot ? slot : wk::Warmup::Kept(slot, paint);
}

// The points are given unscaled around the paw's origin, and rot scales, turns and moves them to
// c. Only the centres turn with the angle: the ellipses themselves stay axis-aligned.
void PaintPaw(Image32& im, Vec2 c, float s, float angleDeg, Color col) {
  const float a = angleDeg * wk::kDeg2Rad;
  auto rot = [&](Vec2 p) {
    return Vec2{c.x + (p.x * std::cos(a) - p.y * std::sin(a)) * s, c.y + (p.x * std::sin(a) + p.y * std::cos(a)) * s};
  };
  im.FillEllipse(rot({0, 6}), {13 * s, 11 * s}, col);
  const Vec2 toes[] = {{-13, -9}, {-4.5f, -15}, {4.5f, -15}, {13, -9}};
  for (Vec2 t : toes) im.FillEllipse(rot(t), {4.6f * s, 5.6f * s}, col);
}

// Traces the classic sine and cosine heart curve, with y subtracted because the picture's y grows
// downwards. At t = 0 the height is 13 - 5 - 2 - 1 = 5, the notch above c; at half a turn it is
// -17, the tip below. With scale 3.5 the heart is 112 wide and its tip lies 59.5 under c. The
// power accepts negative sines because its exponent is a whole number.
std::vector<Vec2> HeartPoints(Vec2 c, float scale) {
  std::vector<Vec2> pts;
  for (int i = 0; i < 72; ++i) {
    const float t = static_cast<float>(i) / 72 * 2 * wk::kPi;
    const float x = 16 * std::pow(std::sin(t), 3.0f);
    const float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
    pts.push_back({c.x + x * scale, c.y - y * scale});
  }
  return pts;
}

// A row of houses with lit windows standing on baseY, across a picture of width w.
void PaintRoofs(Image32& im, float baseY, float w, Color wall, Color window, uint32_t seed) {
  // The draws are taken in a fixed order: width, height, gable, windows, gap. Adding or removing
  // one changes the rest of the row for the same seed.
  Lcg rng{seed};
  float x = -20;
  while (x < w + 20) {
    const float hw = 70 + rng.Next() * 70;
    const float hh = 90 + rng.Next() * 110;
    const float top = baseY - hh;
    // The wall runs 400 below baseY, so its rounded lower corners fall outside the 960-high
    // pictures that use it.
    im.FillRoundRect(x, top, hw, hh + 400, 6, wall);
    im.FillPolygon({{x - 12, top + 4}, {x + hw / 2, top - 46 - rng.Next() * 20}, {x + hw + 12, top + 4}}, wall);
    for (int k = 0; k < 2; ++k) {
      // The draw is used up whether or not the window is painted, so about 45% of the windows are
      // left out.
      if (rng.Next() < 0.45f) continue;
      // Places one window near each side wall. In the narrowest house, 70 wide, they span 14 to 34
      // and 38 to 58, so they still stay 4 apart.
      const float wx = x + 14 + static_cast<float>(k) * (hw - 46);
      im.FillRoundRect(wx, top + 26, 20, 26, 4, window);
    }
    x += hw + 6 + rng.Next() * 18;
  }
}

}  // namespace

wk::TexturePtr HomeBackground() {
  static wk::TexturePtr t;
  return Cached(t, [] {
    Image32 im = Image32::Scaled(540, 960, kBackdrop);
    im.FillAll(Fill::Linear({0, 0}, Color::RGB(0x8FD8FF), {0, 960}, Color::RGB(0xFFE0B8)));
    im.FillCircle({400, 230}, 62, Color::RGB(0xFFF4C4, 0.18f));
    im.FillCircle({400, 230}, 38, Color::RGB(0xFFF4C4, 0.8f));
    const Vec2 clouds[] = {{110, 140}, {300, 250}, {80, 380}};
    for (Vec2 c : clouds) {
      im.FillEllipse(c, {70, 26}, Color::RGB(0xFFFFFF, 0.55f));
      im.FillEllipse(c + Vec2{-30, -14}, {34, 24}, Color::RGB(0xFFFFFF, 0.55f));
      im.FillEllipse(c + Vec2{24, -18}, {40, 28}, Color::RGB(0xFFFFFF, 0.55f));
    }
    // The hills are centred below the picture's bottom edge at 960, so only their tops show, at y
    // = 710, 740 and 800. Each later hill starts lower and covers the feet of those behind it.
    im.FillEllipse({100, 1010}, {420, 300}, Color::RGB(0x9EDB8A));
    im.FillEllipse({480, 1040}, {380, 300}, Color::RGB(0x83CC74));
    im.FillEllipse({270, 1130}, {520, 330}, Color::RGB(0x6FBF63));
    return im;
  });
}

wk::TexturePtr GameBackground() {
  static wk::TexturePtr t;
  return Cached(t, [] {
    Image32 im = Image32::Scaled(270, 480, kSoft);
    im.FillAll(Fill::Radial({135, 220}, 330, Color::RGB(0x3C6B70), Color::RGB(0x1E3840)));
    Lcg rng{7};
    for (int i = 0; i < 14; ++i) {
      const Vec2 c{rng.Next() * 270, rng.Next() * 480};
      PaintPaw(im, c, 0.7f + rng.Next() * 0.4f, rng.Next() * 360, Color::RGB(0xFFFFFF, 0.05f));
    }
    return im;
  });
}

namespace {
// The static sits in a function so that ReleaseStartupArt can clear the very slot that
// SplashBackground fills.
wk::TexturePtr& SplashSlot() {
  static wk::TexturePtr t;
  return t;
}
}  // namespace

wk::TexturePtr SplashBackground() {
  wk::TexturePtr& t = SplashSlot();
  return Cached(t, [] {
    Image32 im = Image32::Scaled(540, 960, kBackdrop);
    im.FillAll(Fill::Linear({0, 0}, Color::RGB(0x2B2A6B), {0, 960}, Color::RGB(0xF08A9B)));
    Lcg rng{42};
    for (int i = 0; i < 60; ++i) {
      // Braced values are evaluated left to right, so x takes the first draw and y the second.
      // Stars stop at y = 520, clear of the roofs: the tallest gable on base 900 peaks near 900 -
      // 200 - 66 = 634.
      const Vec2 c{rng.Next() * 540, rng.Next() * 520};
      const float r = 0.8f + rng.Next() * 1.8f;
      im.FillCircle(c, r, Color::RGB(0xFFFFFF, 0.4f + rng.Next() * 0.5f));
    }
    im.FillCircle({400, 170}, 90, Color::RGB(0xFFF3C8, 0.12f));
    im.FillCircle({400, 170}, 56, Color::RGB(0xFFF3C8));
    PaintRoofs(im, 900, 540, Color::RGB(0x3A2D5C), Color::RGB(0xFFD27A), 3);
    // The ground starts 20 above the houses' base line and hides their feet, so it is painted
    // after them.
    im.FillRoundRect(-10, 880, 560, 120, 0, Color::RGB(0x2E2449));
    return im;
  });
}

wk::TexturePtr CurtainBackground() {
  static wk::TexturePtr t;
  return Cached(t, [] {
    Image32 im = Image32::Scaled(270, 480, kSoft);
    im.FillAll(Fill::Linear({0, 0}, Color::RGB(0xFF9A8B), {0, 480}, Color::RGB(0xFF6A88)));
    im.FillAll(Fill::Radial({135, 240}, 260, Color::RGB(0xFFFFFF, 0.22f), Color::RGB(0xFFFFFF, 0.0f)));
    return im;
  });
}

wk::TexturePtr CurtainHem() {
  static wk::TexturePtr t;
  return Cached(t, [] {
    Image32 im(1500, 100);
    const Color cloth = Color::RGB(0xFF6A88), edge = Color::RGB(0xD9436A), gold = Color::RGB(0xFFD36B);
    constexpr int kScallops = 12;
    const float w = 1500.0f / kScallops;
    // Twelve scallops of 125 fill the 1500 width, centred at 62.5, 187.5 and so on. Cloth ends at
    // y = 72 and its darker edge at 80, and the gold bead hangs from 73 to 91.
    for (int i = 0; i < kScallops; ++i) {
      const Vec2 c{w * (static_cast<float>(i) + 0.5f), 30};
      im.FillEllipse(c + Vec2{0, 6}, {w / 2 + 2, 44}, edge);
      im.FillEllipse(c, {w / 2, 42}, cloth);
      im.FillCircle(c + Vec2{0, 52}, 9, gold);
    }
    // The straight band comes after the scallops to cover their upper halves, leaving only the
    // lower arcs in view.
    im.FillRoundRect(0, 0, 1500, 30, 0, cloth);
    im.FillRoundRect(0, 22, 1500, 8, 4, gold.WithAlpha(0.9f));
    return im;
  });
}

wk::TexturePtr Glow() {
  static wk::TexturePtr t;
  return Cached(t, [] {
    Image32 im = Image32::Scaled(256, 256, kSoft);
    // The gradient reaches zero alpha at 127, the circle's own radius, so the glow ends without a
    // visible rim.
    im.FillCircle({128, 128}, 127, Fill::Radial({128, 128}, 127, Color::RGB(0xFFFFFF, 0.55f), Color::RGB(0xFFFFFF, 0.0f)));
    return im;
  });
}

wk::TexturePtr PawPattern() {
  static wk::TexturePtr t;
  return Cached(t, [] {
    Image32 im(256, 256);
    PaintPaw(im, {64, 70}, 1.25f, -20, Color::RGB(0xFFFFFF, 0.22f));
    PaintPaw(im, {190, 196}, 1.25f, 25, Color::RGB(0xFFFFFF, 0.22f));
    PaintPaw(im, {196, 60}, 0.8f, 60, Color::RGB(0xFFFFFF, 0.14f));
    PaintPaw(im, {60, 190}, 0.8f, -70, Color::RGB(0xFFFFFF, 0.14f));
    return im;
  });
}

wk::TexturePtr CounterPill() {
  static wk::TexturePtr t;
  return Cached(t, [] {
    Image32 im(360, 110);
    im.FillRoundRect(4, 10, 352, 96, 48, Color::RGB(0x000000, 0.18f));
    im.FillRoundRect(4, 4, 352, 96, 48, Fill::Linear({0, 4}, Color::RGB(0x5A3D8A), {0, 100}, Color::RGB(0x3E2766)));
    im.FillRoundRect(24, 12, 312, 20, 10, Color::RGB(0xFFFFFF, 0.12f));
    return im;
  });
}

wk::TexturePtr GearIcon() {
  static wk::TexturePtr t;
  return Cached(t, [] {
    Image32 im(120, 120);
    const Vec2 c{60, 60};
    std::vector<Vec2> pts;
    constexpr int kTeeth = 8;
    // Four points make a tooth, 11.25 degrees apart: for the first, 0 and 11.25 degrees lie at
    // radius 54, 22.5 and 33.75 at radius 40, and the next tooth begins at 45.
    for (int i = 0; i < kTeeth * 4; ++i) {
      const float a = static_cast<float>(i) / (kTeeth * 4) * 2 * wk::kPi;
      const float r = (i % 4 == 0 || i % 4 == 1) ? 54.f : 40.f;
      pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    im.FillPolygon(pts, Color::White());
    // Erase cuts the hub through to transparency, so it has to follow the polygon.
    im.FillCircle(c, 17, Color::White(), wk::BlendMode::Erase);
    return im;
  });
}

wk::TexturePtr GiftIcon() {
  static wk::TexturePtr t;
  return Cached(t, [] {
    Image32 im(140, 140);
    const Color box = Color::RGB(0xFF5E7E), boxDark = Color::RGB(0xD83C61), ribbon = Color::RGB(0xFFD54A);
    im.FillRoundRect(18, 62, 104, 68, 10, boxDark);
    im.FillRoundRect(18, 58, 104, 66, 10, box);
    im.FillRoundRect(10, 40, 120, 30, 8, Fill::Linear({0, 40}, Color::RGB(0xFF8FA5), {0, 70}, box));
    im.FillRoundRect(60, 40, 20, 90, 3, ribbon);
    im.FillEllipse({50, 30}, {22, 13}, ribbon);
    im.FillEllipse({90, 30}, {22, 13}, ribbon);
    im.FillEllipse({50, 30}, {10, 6}, Darker(ribbon, 0.8f));
    im.FillEllipse({90, 30}, {10, 6}, Darker(ribbon, 0.8f));
    // The knot goes on last to hide where the two bows meet: they overlap between x = 68 and 72.
    im.FillCircle({70, 38}, 10, Darker(ribbon, 0.9f));
    return im;
  });
}

wk::TexturePtr NoticeBadge() {
  static wk::TexturePtr t;
  return Cached(t, [] {
    Image32 im(64, 64);
    // The dark disc sits 3 lower than the red one and reaches y = 62 against 59, so only a thin
    // lip of it shows.
    im.FillCircle({32, 34}, 28, Color::RGB(0xA3161E));
    im.FillCircle({32, 31}, 28, Color::RGB(0xFF3B3B));
    im.FillCircle({32, 31}, 25, Fill::Linear({0, 6}, Color::RGB(0xFF7070), {0, 56}, Color::RGB(0xF02828)));
    im.FillRoundRect(27.5f, 13, 9, 24, 4.5f, Color::White());
    im.FillCircle({32, 45}, 5, Color::White());
    return im;
  });
}

wk::TexturePtr PlusButton() {
  static wk::TexturePtr t;
  return Cached(t, [] {
    Image32 im(80, 80);
    im.FillCircle({40, 43}, 36, Color::RGB(0x2E8F3B));
    im.FillCircle({40, 39}, 36, Fill::Linear({0, 4}, Color::RGB(0x8CF09A), {0, 76}, Color::RGB(0x3DBA4E)));
    im.FillRoundRect(34, 20, 12, 40, 6, Color::White());
    im.FillRoundRect(20, 34, 40, 12, 6, Color::White());
    return im;
  });
}

wk::TexturePtr InfinityHeart() {
  static wk::TexturePtr t;
  return Cached(t, [] {
    Image32 im(128, 128);
    im.FillPolygon(HeartPoints({64, 66}, 3.5f), Color::RGB(0xB8323A));
    im.FillPolygon(HeartPoints({64, 62}, 3.5f), Fill::Radial({48, 40}, 80, Color::RGB(0xFF8A94), Color::RGB(0xF2434F)));
    std::vector<Vec2> inf;
    // Draws a lemniscate, a figure eight lying on its side, 30 to either side of the centre. The
    // loop includes i = 48 so that the last point meets the first at x = 94 and the stroke closes;
    // at a quarter turn it passes through the centre (64, 62).
    for (int i = 0; i <= 48; ++i) {
      const float a = static_cast<float>(i) / 48 * 2 * wk::kPi;
      const float d = 1 + std::sin(a) * std::sin(a);
      inf.push_back({64 + 30 * std::cos(a) / d, 62 + 30 * std::sin(a) * std::cos(a) / d});
    }
    im.StrokePolyline(inf, 9, Color::White());
    return im;
  });
}

wk::TexturePtr LightStrip() {
  static wk::TexturePtr t;
  return Cached(t, [] {
    Image32 im = Image32::Scaled(120, 200, kSoft);
    im.FillPolygon({{50, 0}, {90, 0}, {70, 200}, {30, 200}}, Color::RGB(0xFFFFFF, 0.35f));
    im.FillPolygon({{96, 0}, {108, 0}, {88, 200}, {76, 200}}, Color::RGB(0xFFFFFF, 0.25f));
    return im.Blurred(3);
  });
}

// The two biggest pictures of the home screen are painted a layer a warm-up job: whole, each took
// most of a frame.
namespace {
wk::TexturePtr& PlayButtonSlot() {
  static wk::TexturePtr t;
  return t;
}
// The first lambda creates the picture and each later one adds a layer to it, so the list order is
// the painting order and the shadow stays behind the layers that shape the outline. The list is
// static because the warm-up is handed a reference to it.
const wk::Warmup::Steps& PlayButtonSteps() {
  static const wk::Warmup::Steps steps{
      [] {
        Image32 im(640, 220);
        im.FillRoundRect(8, 26, 624, 188, 90, Color::RGB(0x1F7A2E));
        return im;
      },
      {[](Image32& im) {
         im.FillRoundRect(8, 10, 624, 188, 90,
                          Fill::Linear({0, 10}, Color::RGB(0x9BF27A), {0, 198}, Color::RGB(0x3CB54A)));
       },
       [](Image32& im) { im.FillRoundRect(40, 22, 560, 64, 32, Color::RGB(0xFFFFFF, 0.3f)); },
       [](Image32& im) { im.AddShadow({0, 8}, 8, Color::RGB(0x000000, 0.3f)); }}};
  return steps;
}
}  // namespace

wk::TexturePtr PlayButton() { return wk::Warmup::KeptSteps(PlayButtonSlot(), PlayButtonSteps()); }
// Offers the warm-up the same slot and steps that PlayButton uses. The two must stay paired: work
// queued for another slot would never be found by PlayButton.
void QueuePlayButton() { wk::Warmup::AddSteps(PlayButtonSlot(), PlayButtonSteps()); }

wk::TexturePtr LogoPlate() {
  static wk::TexturePtr t;
  return Cached(t, [] {
    Image32 im(900, 300);
    const Color c = Color::RGB(0xFF8A5B), dark = Color::RGB(0xC8552F);
    im.FillPolygon({{20, 110}, {150, 110}, {150, 250}, {20, 250}, {80, 180}}, dark);
    im.FillPolygon({{880, 110}, {750, 110}, {750, 250}, {880, 250}, {820, 180}}, dark);
    // two ears peeking over the ribbon
    im.FillPolygon({{330, 80}, {360, 10}, {410, 74}}, c);
    im.FillPolygon({{490, 74}, {540, 10}, {570, 80}}, c);
    im.FillPolygon({{350, 72}, {362, 34}, {390, 70}}, Color::RGB(0xFFC4B0));
    im.FillPolygon({{510, 70}, {538, 34}, {550, 72}}, Color::RGB(0xFFC4B0));
    // The ribbon follows the ears and tails because it hides their joins: the ears' bases at y =
    // 70 to 80, and the inner 50 of each tail, x = 100 to 150 on the left and 750 to 800 on the
    // right.
    im.FillRoundRect(100, 70, 700, 170, 50, Fill::Linear({0, 70}, Color::RGB(0xFFB08A), {0, 240}, c));
    im.FillRoundRect(130, 82, 640, 34, 17, Color::RGB(0xFFFFFF, 0.25f));
    im.AddShadow({0, 10}, 10, Color::RGB(0x000000, 0.3f));
    return im;
  });
}

namespace {
wk::TexturePtr& BarTrackSlot() {
  static wk::TexturePtr t;
  return t;
}
wk::TexturePtr& BarFillSlot() {
  static wk::TexturePtr t;
  return t;
}
}  // namespace

// Clears the slots of the splash and both bar pictures; asking for one of them later paints it
// again. LogoPlate has a slot of its own and keeps its picture.
void ReleaseStartupArt() {
  SplashSlot() = nullptr;
  BarTrackSlot() = nullptr;
  BarFillSlot() = nullptr;
}

wk::TexturePtr BarTrack() {
  wk::TexturePtr& t = BarTrackSlot();
  return Cached(t, [] {
    Image32 im(760, 64);
    im.FillRoundRect(2, 2, 756, 60, 30, Color::RGB(0x1B1436, 0.75f));
    im.FillRoundRect(6, 6, 748, 52, 26, Color::RGB(0x000000, 0.25f));
    return im;
  });
}

// Has the same 760 by 64 size as BarTrack, so the two line up when centred on each other. The fill
// is inset by 8 and the track's groove by 6, which leaves a rim of 2 around a full bar.
wk::TexturePtr BarFill() {
  wk::TexturePtr& t = BarFillSlot();
  return Cached(t, [] {
    Image32 im(760, 64);
    im.FillRoundRect(8, 8, 744, 48, 24, Fill::Linear({0, 8}, Color::RGB(0xFFE27A), {0, 56}, Color::RGB(0xFF9E2C)));
    im.FillRoundRect(20, 12, 720, 12, 6, Color::RGB(0xFFFFFF, 0.45f));
    return im;
  });
}

wk::TexturePtr SoftShadow() {
  static wk::TexturePtr t;
  return Cached(t, [] {
    Image32 im = Image32::Scaled(200, 60, kSoft);
    // The ellipse stops 10 short of the sides and 8 short of the top and bottom, which leaves room
    // for the blur of 6 to spread.
    im.FillEllipse({100, 30}, {90, 22}, Color::RGB(0x000000, 0.35f));
    return im.Blurred(6);
  });
}

wk::TexturePtr MusicIcon() {
  static wk::TexturePtr t;
  return Cached(t, [] {
    Image32 im(96, 96);
    im.FillEllipse({30, 72}, {15, 11}, Color::White());
    im.FillEllipse({70, 62}, {15, 11}, Color::White());
    im.FillRoundRect(38, 16, 8, 58, 4, Color::White());
    im.FillRoundRect(78, 8, 8, 56, 4, Color::White());
    im.FillPolygon({{38, 16}, {86, 6}, {86, 24}, {38, 34}}, Color::White());
    return im;
  });
}

wk::TexturePtr SoundIcon() {
  static wk::TexturePtr t;
  return Cached(t, [] {
    Image32 im(96, 96);
    im.FillPolygon({{10, 36}, {28, 36}, {50, 16}, {50, 80}, {28, 60}, {10, 60}}, Color::White());
    im.FillRing({50, 48}, 24, 7, Color::White(), wk::BlendMode::Over, -45, 90);
    im.FillRing({50, 48}, 40, 7, Color::White(), wk::BlendMode::Over, -45, 90);
    return im;
  });
}

wk::TexturePtr VibrateIcon() {
  static wk::TexturePtr t;
  return Cached(t, [] {
    Image32 im(96, 96);
    im.FillRoundRect(30, 10, 36, 76, 8, Color::White());
    im.FillRoundRect(36, 18, 24, 54, 3, Color::White(), wk::BlendMode::Erase);
    im.StrokePolyline({{18, 30}, {12, 40}, {18, 50}, {12, 60}}, 5, Color::White());
    im.StrokePolyline({{78, 30}, {84, 40}, {78, 50}, {84, 60}}, 5, Color::White());
    return im;
  });
}

wk::TexturePtr SkipPill() {
  static wk::TexturePtr t;
  return Cached(t, [] {
    Image32 im(300, 110);
    im.FillRoundRect(4, 10, 292, 96, 48, Color::RGB(0x000000, 0.3f));
    im.FillRoundRect(4, 4, 292, 96, 48, Color::RGB(0xFFFFFF, 0.92f));
    // The triangles are 36 wide and 24 apart, so they overlap by 12 and read as one double arrow,
    // centred on the plate's middle at y = 52.
    im.FillPolygon({{214, 30}, {250, 52}, {214, 74}}, Color::RGB(0x8C2F0E));
    im.FillPolygon({{238, 30}, {274, 52}, {238, 74}}, Color::RGB(0x8C2F0E));
    return im;
  });
}

namespace {
wk::TexturePtr& StoryNightSlot() {
  static wk::TexturePtr t;
  return t;
}
wk::TexturePtr& CaptionPlateSlot() {
  static wk::TexturePtr t;
  return t;
}
}  // namespace

wk::TexturePtr StoryNight() {
  wk::TexturePtr& t = StoryNightSlot();
  return Cached(t, [] {
    Image32 im = Image32::Scaled(540, 960, kBackdrop);
    im.FillAll(Fill::Linear({0, 0}, Color::RGB(0x14163F), {0, 960}, Color::RGB(0x4B3C8C)));
    Lcg rng{99};
    for (int i = 0; i < 80; ++i) {
      // Stars may fall as low as y = 640, behind the houses; painting the roofs afterwards covers
      // those.
      const Vec2 c{rng.Next() * 540, rng.Next() * 640};
      im.FillCircle(c, 0.8f + rng.Next() * 1.6f, Color::RGB(0xFFFFFF, 0.35f + rng.Next() * 0.6f));
    }
    im.FillCircle({140, 210}, 150, Color::RGB(0xFFF6D8, 0.10f));
    im.FillCircle({140, 210}, 74, Color::RGB(0xFFF6D8));
    im.FillCircle({120, 190}, 12, Color::RGB(0xEFE3BF));
    im.FillCircle({160, 236}, 8, Color::RGB(0xEFE3BF));
    // Unlit: these houses stand behind the cats and the roof, where a lit window could only peek
    // out beside a cat as a stray square.
    PaintRoofs(im, 760, 540, Color::RGB(0x2A2356), Color::RGB(0x2A2356), 11);
    im.FillRoundRect(-10, 740, 560, 260, 0, Color::RGB(0x221C47));
    return im;
  });
}

namespace {
// The roof in two steps of four rows of tiles each.
void RoofTiles(Image32& im, int fromRow, int toRow) {
  const Color tile = Color::RGB(0xB8553F), tileDark = Color::RGB(0x8C3B2C);
  for (int row = fromRow; row < toRow; ++row)
    for (int k = 0; k < 16; ++k) {
      // Odd rows shift by 36, half the tile pitch of 72. Tile centres run from 0 to 1080 on even
      // rows and from 36 to 1116 on odd ones, so 16 tiles span the width either way. Row numbers
      // are absolute, so the second step carries the pattern on from the first.
      const float x = static_cast<float>(k) * 72 + (row % 2 ? 36.f : 0.f) - 36;
      im.FillEllipse({x + 36, 96 + static_cast<float>(row) * 40.f}, {34, 18}, tileDark);
      im.FillEllipse({x + 36, 90 + static_cast<float>(row) * 40.f}, {34, 18}, tile);
    }
}
const wk::Warmup::Steps& StoryRoofSteps() {
  static const wk::Warmup::Steps steps{[] {
                                         Image32 im(1080, 420);
                                         im.FillRoundRect(0, 60, 1080, 360, 0, Color::RGB(0xB8553F));
                                         RoofTiles(im, 0, 4);
                                         return im;
                                       },
                                       {[](Image32& im) {
                                         RoofTiles(im, 4, 8);
                                         // The ridge beam spans y = 44 to 74 and goes over the
                                         // slab's top edge at 60, so it is painted after the
                                         // tiles.
                                         im.FillRoundRect(0, 44, 1080, 30, 10, Color::RGB(0x6E2C22));
                                       }}};
  return steps;
}
wk::TexturePtr& StoryRoofSlot() {
  static wk::TexturePtr t;
  return t;
}
}  // namespace

wk::TexturePtr StoryRoof() { return wk::Warmup::KeptSteps(StoryRoofSlot(), StoryRoofSteps()); }
void QueueStoryRoof() { wk::Warmup::AddSteps(StoryRoofSlot(), StoryRoofSteps()); }

// Drops the textures of the night, roof and caption plate. The roof's step list stays, so
// StoryRoof or QueueStoryRoof can build it again.
void ReleaseStoryArt() {
  StoryNightSlot() = nullptr;
  StoryRoofSlot() = nullptr;
  CaptionPlateSlot() = nullptr;
}

wk::TexturePtr CaptionPlate() {
  wk::TexturePtr& t = CaptionPlateSlot();
  return Cached(t, [] {
    Image32 im(960, 260);
    im.FillRoundRect(6, 14, 948, 240, 50, Color::RGB(0x000000, 0.3f));
    im.FillRoundRect(6, 6, 948, 240, 50, Color::RGB(0xFFF6E8, 0.96f));
    return im;
  });
}

namespace {
wk::TexturePtr& CushionSlot() {
  static wk::TexturePtr t;
  return t;
}
// Builds the cushion from the floor shadow up: dark underside, lighter top, then sheen and dots.
// Each layer is a step of its own, so the order here must stay back to front.
const wk::Warmup::Steps& CushionSteps() {
  static const wk::Warmup::Steps steps{
      [] {
        Image32 im(900, 300);
        im.FillEllipse({450, 190}, {440, 100}, Color::RGB(0x000000, 0.18f));
        return im;
      },
      {[](Image32& im) { im.FillEllipse({450, 160}, {430, 110}, Color::RGB(0xC2527A)); },
       [](Image32& im) {
         im.FillEllipse({450, 148}, {420, 100},
                        Fill::Linear({0, 50}, Color::RGB(0xFF9EC0), {0, 250}, Color::RGB(0xE4668F)));
       },
       [](Image32& im) {
         im.FillEllipse({450, 140}, {360, 70}, Color::RGB(0xFFFFFF, 0.12f));
         for (int k = 0; k < 7; ++k) {
           const float x = 150 + static_cast<float>(k) * 100.f;
           // The sine takes k in radians, which scatters the dots in a gentle wave: y is 150 for k
           // = 0, about 175 for k = 1 and about 121 for k = 5.
           im.FillCircle({x, 150 + 30 * std::sin(static_cast<float>(k))}, 6, Color::RGB(0xFFFFFF, 0.5f));
         }
       }}};
  return steps;
}
}  // namespace

wk::TexturePtr Cushion() { return wk::Warmup::KeptSteps(CushionSlot(), CushionSteps()); }
void QueueCushion() { wk::Warmup::AddSteps(CushionSlot(), CushionSteps()); }

wk::TexturePtr BowlGlass() {
  static wk::TexturePtr t;
  return Cached(t, [] {
    Image32 im(260, 260);
    im.FillEllipse({130, 240}, {90, 14}, Color::RGB(0x000000, 0.2f));
    im.FillCircle({130, 140}, 112, Color::RGB(0xDDF6FF, 0.28f));
    im.FillRing({130, 140}, 112, 5, Color::RGB(0xFFFFFF, 0.7f));
    im.FillEllipse({130, 40}, {70, 14}, Color::RGB(0xBFEFFF, 0.9f));
    im.FillRing({90, 110}, 70, 8, Color::RGB(0xFFFFFF, 0.55f), wk::BlendMode::Over, 200, 50);
    return im;
  });
}

wk::TexturePtr BowlWater() {
  static wk::TexturePtr t;
  return Cached(t, [] {
    Image32 im(220, 150);
    im.FillPolygon({{6, 20}, {214, 20}, {190, 100}, {110, 148}, {30, 100}}, Color::RGB(0x4EC3F0, 0.75f));
    // The surface ellipse spans x = 6 to 214, exactly the top edge of the water's polygon, and so
    // rounds off that straight edge.
    im.FillEllipse({110, 20}, {104, 14}, Color::RGB(0x8FE3FF, 0.95f));
    im.FillEllipse({110, 20}, {100, 10}, Color::RGB(0xC9F3FF, 0.9f));
    return im;
  });
}

wk::TexturePtr Fish() {
  static wk::TexturePtr t;
  return Cached(t, [] {
    Image32 im(80, 50);
    // The tail goes first: its tip at x = 24 lies under the body, which starts at 18.
    im.FillPolygon({{6, 8}, {24, 25}, {6, 42}}, Color::RGB(0xFF8A2C));
    im.FillEllipse({46, 25}, {28, 17}, Fill::Linear({0, 8}, Color::RGB(0xFFC15A), {0, 42}, Color::RGB(0xFF7A1C)));
    im.FillCircle({60, 21}, 4, Color::White());
    im.FillCircle({61, 21}, 2.2f, Color::RGB(0x1E1A2A));
    return im;
  });
}

wk::TexturePtr SittingBody(int id) {
  static std::map<int, wk::TexturePtr> cache;
  // Looking up a new id inserts an empty entry, and the reference lets the painted texture be
  // stored straight into it. Later calls with that id return the same texture.
  auto& t = cache[id];
  if (!t) {
    const Color body = PaletteColor(id), shade = PaletteShade(id);
    const Color light = Mix(body, Color::White(), 0.55f);
    Image32 im(180, 190);
    // a pear that widens to the floor: outline first, then the fill
    std::vector<Vec2> pear;
    for (int i = 0; i < 64; ++i) {
      const float a = static_cast<float>(i) / 64 * 2 * wk::kPi;
      const float sy = std::sin(a);
      // Only points below the centre, where the sine is positive, get extra width. At 30 degrees
      // rx is 71 and the point lies 61.5 to the side; at -30 degrees rx stays 62 and it lies 53.7
      // out.
      const float rx = 62 + 18 * std::max(0.0f, sy);
      pear.push_back({90 + rx * std::cos(a), 100 + 82 * sy});
    }
    std::vector<Vec2> outline = pear;
    // Scales the pear by 1.06 about its own centre, so the rim is about 5 thick at top and bottom
    // and under 4 at the sides. The bottom reaches y = 187, inside the picture's 190.
    for (auto& p : outline) p = Vec2{90, 100} + (p - Vec2{90, 100}) * 1.06f;
    im.FillPolygon(outline, shade);
    im.FillPolygon(pear, body);
    im.FillEllipse({90, 118}, {36, 56}, light);
    // front paws
    im.FillEllipse({66, 172}, {22, 15}, shade);
    im.FillEllipse({114, 172}, {22, 15}, shade);
    im.FillEllipse({66, 170}, {19, 12}, light);
    im.FillEllipse({114, 170}, {19, 12}, light);
    // Two short toe lines to a paw, 6 to either side of the paw centres at 66 and 114.
    for (float x : {60.f, 72.f, 108.f, 120.f}) im.StrokePolyline({{x, 172}, {x, 178}}, 2, shade);
    t = im.ToTexture();
  }
  return t;
}

wk::TexturePtr LyingBand(int id, int cells) {
  static std::map<std::pair<int, int>, wk::TexturePtr> cache;
  // The key holds both arguments, as the length changes the picture as much as the palette does.
  // cells must be at least 1, because the point spacing below divides by a count made from it.
  auto& t = cache[{id, cells}];
  if (!t) {
    const Color body = PaletteColor(id), shade = PaletteShade(id);
    constexpr float kCell = 96, kWidth = 62;
    // Adds half the body's stroke width at each end. Three cells give 3 * 96 + 62 = 350, with the
    // centre line running from x = 31 to 319.
    const int w = static_cast<int>(kCell * static_cast<float>(cells) + kWidth);
    Image32 im = Image32::Scaled(w, 150, kLyingBandShown);
    // Four points a cell follow the wave to within half a pixel; every stroke below costs a
    // distance per pixel and point.
    constexpr int kPerCell = 4;
    std::vector<Vec2> pts;
    const int n = cells * kPerCell;
    for (int i = 0; i <= n; ++i) {
      const float x = kWidth / 2 + kCell * static_cast<float>(cells) * static_cast<float>(i) / static_cast<float>(n);
      // The wave advances 1.6 radians per cell, so a full period takes nearly four cells. With a
      // swing of 22 and an outline stroke of 70, the band stays between y = 18 and 132 of the 150.
      const float y = 75 + 22 * std::sin(static_cast<float>(i) / kPerCell * 1.6f);
      pts.push_back({x, y});
    }
    im.StrokePolyline(pts, kWidth + 8, shade);
    im.StrokePolyline(pts, kWidth, body);
    std::vector<Vec2> hi = pts;
    for (auto& p : hi) p.y -= 12;
    im.StrokePolyline(hi, 12, Mix(body, Color::White(), 0.3f).WithAlpha(0.6f));
    // stripes across the back
    for (int k = 1; k < cells; ++k) {
      // Stripes sit on the borders between cells, where the point index is a multiple of kPerCell.
      // Three cells use points 4 and 8 of 0 to 12; a single cell gets no stripe.
      const Vec2 p = pts[static_cast<size_t>(k * kPerCell)];
      im.StrokePolyline({p + Vec2{-6, -24}, p + Vec2{6, -10}}, 7, shade.WithAlpha(0.55f));
    }
    t = im.ToTexture();
  }
  return t;
}

}  // namespace whiskers::screen_art
