/*
 * Gives the colour ids 1 to 9 a shape each, and marks fruit and cats with it while the
 * colour-blind setting is on. Outlines are computed in a unit box, scaled and painted white over a
 * dark rim, then kept as textures for the rest of the run. One drawable registered with the
 * renderer reads the setting, the board's grid and its current cats at every drawing, so a new
 * level or a changed setting needs no call here. Registration must be paired with removal when the
 * component is destroyed.
 */
#include "game/board/colour_symbols.h"

#include <array>
#include <cmath>
#include <vector>

#include "engine/graphics.h"
#include "engine/renderer.h"
#include "game/board/board_controller.h"
#include "game/board/fruit.h"
#include "game/cat/worm.h"
#include "game/progress/pre_data.h"

namespace whiskers {
namespace {

using wk::Color;
using wk::Image32;
using wk::Vec2;

constexpr float kPi = 3.14159265358979f;
const Color kRim = Color(0.12f, 0.1f, 0.12f, 0.92f);

// Subtracting the sine turns angles counter-clockwise on screen although y points down, so a start
// of 90 puts the first corner on top. For the triangle that corner is (0, 0.1 - 0.56) = (0, -0.46)
// and the base lies at y = 0.38; the 0.1 shift evens out the two.
std::vector<Vec2> Polygon(int n, float radius, float startDeg, Vec2 c) {
  std::vector<Vec2> pts;
  for (int k = 0; k < n; ++k) {
    const float a = (startDeg + 360.f * static_cast<float>(k) / static_cast<float>(n)) * kPi / 180;
    pts.push_back({c.x + radius * std::cos(a), c.y - radius * std::sin(a)});
  }
  return pts;
}

/// The outline of each shape in a box of side 1 centred on the origin, y down.
std::vector<Vec2> Shape(int id) {
  std::vector<Vec2> pts;
  switch (id) {
    case 2: return Polygon(3, 0.56f, 90, {0, 0.1f});                // triangle
    case 3: return {{-0.4f, -0.4f}, {0.4f, -0.4f}, {0.4f, 0.4f}, {-0.4f, 0.4f}};  // square
    case 4:                                                          // star
      for (int k = 0; k < 10; ++k) {
        const float r = k % 2 == 0 ? 0.52f : 0.22f;
        const float a = (90 + 36.f * static_cast<float>(k)) * kPi / 180;
        pts.push_back({r * std::cos(a), 0.04f - r * std::sin(a)});
      }
      return pts;
    case 5:                                                          // heart
      // The curve is computed with y up, hence the minus sign. Dividing by 34 fits it to the box:
      // x reaches 16 / 34 = 0.47, and the tip, at t = pi, is 17 / 34 + 0.04 = 0.54 below the
      // centre.
      for (int k = 0; k < 64; ++k) {
        const float t = 2 * kPi * static_cast<float>(k) / 64;
        const float x = 16 * std::pow(std::sin(t), 3.f);
        const float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        pts.push_back({x / 34, -y / 34 + 0.04f});
      }
      return pts;
    case 6: return {{0, -0.54f}, {0.4f, 0}, {0, 0.54f}, {-0.4f, 0}};  // diamond
    case 7: {                                                        // cross
      const float a = 0.17f, b = 0.5f;
      return {{-a, -b}, {a, -b}, {a, -a}, {b, -a}, {b, a}, {a, a},
              {a, b},   {-a, b}, {-a, a}, {-b, a}, {-b, -a}, {-a, -a}};
    }
    case 8: {                                                        // moon: a disc less a disc
      const float R = 0.46f, d = 0.36f;
      // Both discs have radius R and centres d apart, so their edges cross at x = d / 2, h above
      // and below. The outer arc runs from t0, about 67 degrees, the long way round the left to
      // 293.
      const float h = std::sqrt(R * R - d * d / 4), t0 = std::atan2(h, d / 2);
      const Vec2 c{-0.06f, 0};
      for (int k = 0; k <= 32; ++k) {
        const float a = t0 + (2 * kPi - 2 * t0) * static_cast<float>(k) / 32;
        pts.push_back({c.x + R * std::cos(a), c.y - R * std::sin(a)});
      }
      const float t1 = std::atan2(h, -d / 2);  // the bite's edge, seen from its own centre
      for (int k = 0; k <= 24; ++k) {
        // Runs backwards, from about 247 degrees to 113, so that it begins where the outer arc
        // ended and returns to its start. The other direction would make the outline cross itself.
        const float b = (2 * kPi - t1) - (2 * kPi - 2 * t1) * static_cast<float>(k) / 24;
        pts.push_back({c.x + d + R * std::cos(b), c.y - R * std::sin(b)});
      }
      return pts;
    }
    case 9:                                                          // drop
      for (int k = 0; k < 48; ++k) {
        const float t = 2 * kPi * static_cast<float>(k) / 48;
        // The factor sin(t / 2) is 0 at both ends of the loop, which draws the top to a point and
        // leaves the bottom round.
        pts.push_back({0.42f * std::sin(t) * std::sin(t / 2), 0.06f - 0.5f * std::cos(t)});
      }
      return pts;
    default: return {};
  }
}

}  // namespace

// The order must match the cases of Shape, with the ring as id 1. Other ids give an empty string.
std::string SymbolName(int id) {
  static const char* const names[] = {"circle", "triangle", "square", "star", "heart",
                                      "diamond", "cross", "moon", "drop"};
  return id >= 1 && id <= 9 ? names[id - 1] : "";
}

Image32 PaintColourSymbol(int id, int pixels) {
  Image32 img(pixels, pixels);
  // Also protects pts.front() below: Shape returns no points for ids it doesn't know.
  if (id < 1 || id > 9) return img;
  const float side = static_cast<float>(pixels);
  const float scale = side * 0.78f, rim = side * 0.075f;
  const Vec2 c{side / 2, side / 2};
  if (id == 1) {  // a ring: the only shape with a hole, so it never reads as a blob
    const float r = scale * 0.42f, band = scale * 0.2f;
    img.FillRing(c, r + rim, band + 2 * rim, kRim);
    img.FillRing(c, r, band, Color::White());
    return img;
  }
  std::vector<Vec2> pts = Shape(id);
  for (Vec2& p : pts) p = {c.x + p.x * scale, c.y + p.y * scale};
  // The rim is the shape drawn fat underneath, so every shape reads on every colour.
  std::vector<Vec2> closed = pts;
  closed.push_back(pts.front());
  img.FillPolygon(pts, kRim);
  // Half the stroke falls outside the outline, so a width of 2 * rim shows one rim; the white fill
  // must come last to cover the inner half.
  img.StrokePolyline(closed, 2 * rim, kRim);
  img.FillPolygon(pts, Color::White());
  return img;
}

// Paints a symbol at its first request only; ids outside 1 to 9 give null.
std::shared_ptr<wk::Texture> ColourSymbol(int id) {
  static std::array<std::shared_ptr<wk::Texture>, 9> cache;
  if (id < 1 || id > 9) return nullptr;
  auto& t = cache[static_cast<size_t>(id - 1)];
  if (!t) t = PaintColourSymbol(id).ToTexture();
  return t;
}

std::shared_ptr<wk::Texture> ColourSymbolsIcon() {
  static std::shared_ptr<wk::Texture> icon;
  if (!icon) {
    Image32 img(128, 128);
    img.Draw(PaintColourSymbol(1, 64), 6, 8);
    img.Draw(PaintColourSymbol(2, 64), 58, 8);
    img.Draw(PaintColourSymbol(4, 64), 32, 58);
    icon = img.ToTexture();
  }
  return icon;
}

void ColourSymbols::Start() {
  if (registered_) return;
  registered_ = true;
  // Above heads (4) and glasses (5), below the magic flash.
  wk::Renderer::RegisterWorldDrawable(this, 6, [](wk::DrawContext& ctx) {
    if (!PreData::ColourBlind() || !BoardController::isInstanceAlive()) return;
    BoardController* board = BoardController::instance();
    for (const auto& row : board->grid)
      for (BaseCell* cell : row) {
        // Null for empty entries and for cells that aren't fruit, which are skipped. The type is
        // tested too, because the object stays on its cell whatever stands there.
        auto* fruit = dynamic_cast<Fruit*>(cell);
        if (!fruit || (fruit->type != TypeCell::FRUIT && fruit->type != TypeCell::FRUITSPECIAL) ||
            !fruit->IsSpriteShown() || !fruit->_spriteRenderer->isActiveAndEnabled())
          continue;
        const wk::Affine2D at = wk::WorldAffine(fruit->_spriteRenderer->node());
        // The root of the area factor is the fruit's scale: halved both ways, the determinant is
        // 0.25 and s is 0.5. The symbol thus shrinks with its fruit, and fabs keeps this valid for
        // a mirrored one.
        const float s = std::sqrt(std::fabs(at.Determinant()));
        if (s < 0.05f) continue;
        // In the cell's lower right corner: the fruit itself stays in view.
        ctx.DrawTexture(ColourSymbol(fruit->id), at.Apply({0.27f, -0.27f}), {kSize * s, kSize * s});
      }
    for (Worm* w : board->listWormCurrent) {
      if (!w || !w->line || !w->line->node()->activeInHierarchy()) continue;
      // Symbols fade together with the cat's line.
      const float a = w->line->color.a * w->line->startColor.a;
      if (a <= 0.01f) continue;
      const auto tex = ColourSymbol(w->id);
      const Color tint = Color::White().WithAlpha(a);
      // Along the band, one a cell from the tail, none under the head.
      const std::vector<Vec2> pts = w->line->WorldPoints();
      float total = 0;
      for (size_t i = 1; i < pts.size(); ++i) total += Vec2::Distance(pts[i - 1], pts[i]);
      float walked = 0, next = 0.5f;
      // Stops 0.7 short of the head's end. A band of length 3 gets marks at 0.5 and 1.5, since 2.5
      // is past 2.3; one of length 1 gets none and shows only the head's symbol.
      for (size_t i = 1; i < pts.size() && next < total - 0.7f; ++i) {
        const float len = Vec2::Distance(pts[i - 1], pts[i]);
        // Both distances count from the tail, so the spacing carries on round corners and a long
        // segment can take several marks. Testing len first avoids dividing by zero where two
        // points coincide.
        while (len > 0 && next <= walked + len && next < total - 0.7f) {
          const float f = (next - walked) / len;
          const Vec2 p{pts[i - 1].x + (pts[i].x - pts[i - 1].x) * f, pts[i - 1].y + (pts[i].y - pts[i - 1].y) * f};
          ctx.DrawTexture(tex, p, {kBandSize, kBandSize}, 0, tint);
          next += 1;
        }
        walked += len;
      }
      if (w->Head && w->Head->activeInHierarchy())
        // Between the ears, clear of the face.
        ctx.DrawTexture(tex, wk::WorldAffine(w->Head).Apply({0, 0.2f}), {kSize, kSize}, 0, tint);
    }
  });
}

// Clearing the flag lets a later Start register again.
void ColourSymbols::OnDestroy() {
  if (registered_) wk::Renderer::UnregisterWorldDrawable(this);
  registered_ = false;
}

}  // namespace whiskers
