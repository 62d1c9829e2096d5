// The board's own pictures. The checker is painted as one 2 x 2-cell repeat so that a tiled
// sprite anchored at the board's top-left corner lines the tiles up with the cells.
#include "game/board/board_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/graphics.h"
#include "engine/paint.h"
#include "game/board/data_sprite.h"

namespace whiskers {

using wk::Color;
using wk::Fill;
using wk::Image32;

namespace {
const Color kTileLight = Color::RGB(0xfff7e8);
const Color kTileDark = Color::RGB(0xf4e2c6);
const Color kFrameOuter = Color::RGB(0xb9835c);
const Color kFrameInner = Color::RGB(0xdba77c);
/// The thin line painted between tiles.
Color TileSeam() { return Color::Lerp(kTileDark, Color::Black(), 0.04f); }
}  // namespace

std::shared_ptr<wk::Texture> MakeBoardTileTexture() {
  constexpr int px = kBoardPixelsPerCell;
  Image32 img(2 * px, 2 * px);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) {
      const Color base = (r + c) % 2 == 0 ? kTileLight : kTileDark;
      const float x = static_cast<float>(c * px), y = static_cast<float>(r * px);
      // A seam the colour of the darker tile, then a soft tile with a faint top light, so the
      // grid reads without lines that would fight with the cats' bodies.
      img.FillRoundRect(x, y, px, px, 0, TileSeam());
      img.FillRoundRect(x + 1.5f, y + 1.5f, px - 3.0f, px - 3.0f, 9,
                        Fill::Linear({0, y}, Color::Lerp(base, Color::White(), 0.35f), {0, y + px}, base));
    }
  auto tex = img.ToTexture(static_cast<float>(2 * px));
  tex->name = "BoardTiles";
  return tex;
}

namespace {
// The frame is painted once for a board of kFrameCells x kFrameCells; every size keeps its
// kFrameBorder pixels on each side (corners, rims, shadow) and stretches what lies between.
constexpr int kFrameCells = 4;
constexpr float kFrameBorder = 48;

struct PaintedFrame {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
};

// Paints the frame of a rows x cols board at `scale` of kBoardPixelsPerCell.
Image32 PaintFrame(int rows, int cols, float scale) {
  constexpr float px = kBoardPixelsPerCell;
  const float m = kFrameMargin * px;
  const int w = static_cast<int>(cols * px + 2 * m), h = static_cast<int>(rows * px + 2 * m);
  const int W = std::max(8, static_cast<int>(w * scale)), H = std::max(8, static_cast<int>(h * scale));
  const float s = scale, pad = 10 * s;
  Image32 img(W + static_cast<int>(2 * pad), H + static_cast<int>(2 * pad));
  img.FillRoundRect(pad, pad, static_cast<float>(W), static_cast<float>(H), 26 * s,
                    Fill::Linear({0, pad}, kFrameInner, {0, pad + H}, kFrameOuter));
  img.FillRoundRect(pad + 4 * s, pad + 3 * s, W - 8 * s, H - 8 * s, 23 * s, Color::White().WithAlpha(0.18f));
  img.FillRoundRect(pad + 6 * s, pad + 6 * s, W - 12 * s, H - 12 * s, 21 * s,
                    Fill::Linear({0, pad}, kFrameOuter, {0, pad + H}, kFrameInner));
  // Under the cells the frame wears the tiles' seam colour: where two repeats of the tiled
  // background meet, a pixel the rasteriser leaves open then reads as the seam, not as a rim.
  img.FillRoundRect(pad + m * s, pad + m * s, cols * px * s, rows * px * s, 0, TileSeam());
  img.AddShadow({0, 8 * s}, 8 * s, Color(0.15f, 0.08f, 0.04f, 0.45f));
  return img;
}

PaintedFrame& Painted() {
  static PaintedFrame frame;
  return frame;
}

// Source coordinate for a target one along one axis: borders scaled, the middle stretched.
float SourceAt(float t, float targetLen, float sourceLen, float scale) {
  const float bt = kFrameBorder * scale;
  if (t <= bt) return t / scale;
  if (t >= targetLen - bt) return sourceLen - (targetLen - t) / scale;
  const float mid = targetLen - 2 * bt;
  return kFrameBorder + (t - bt) * (sourceLen - 2 * kFrameBorder) / std::max(mid, 1e-3f);
}
}  // namespace

void PaintBoardFrame() {
  PaintedFrame& f = Painted();
  if (!f.rgba.empty()) return;
  auto tex = PaintFrame(kFrameCells, kFrameCells, 1).ToTextureAsHeld();
  f.w = tex->width();
  f.h = tex->height();
  f.rgba = tex->pixels();
}

std::shared_ptr<wk::Texture> MakeBoardFrameTexture(int rows, int cols) {
  constexpr float px = kBoardPixelsPerCell;
  const float m = kFrameMargin * px;
  const int w = static_cast<int>(cols * px + 2 * m), h = static_cast<int>(rows * px + 2 * m);
  // Cut at a quarter of the board's resolution above a size where the rim would still look
  // sharp: big boards would otherwise cost megabytes for a soft rounded edge.
  const float scale = std::max(w, h) > 512 ? 512.0f / static_cast<float>(std::max(w, h)) : 1.0f;
  const int W = std::max(8, static_cast<int>(w * scale)), H = std::max(8, static_cast<int>(h * scale));
  const int pad = static_cast<int>(10 * scale);
  const int TW = W + 2 * pad, TH = H + 2 * pad;
  PaintBoardFrame();
  const PaintedFrame& f = Painted();
  std::vector<uint8_t> out(static_cast<size_t>(TW) * TH * 4);
  // Bilinear samples of the painted frame (its transparent texels already carry edge colour).
  auto texel = [&](int x, int y) {
    x = std::clamp(x, 0, f.w - 1);
    y = std::clamp(y, 0, f.h - 1);
    return &f.rgba[(static_cast<size_t>(y) * f.w + x) * 4];
  };
  std::vector<float> sxs(static_cast<size_t>(TW));
  for (int x = 0; x < TW; ++x) sxs[static_cast<size_t>(x)] = SourceAt(x + 0.5f, static_cast<float>(TW), static_cast<float>(f.w), scale) - 0.5f;
  for (int y = 0; y < TH; ++y) {
    const float sy = SourceAt(y + 0.5f, static_cast<float>(TH), static_cast<float>(f.h), scale) - 0.5f;
    const int y0 = static_cast<int>(std::floor(sy));
    const float fy = sy - static_cast<float>(y0);
    for (int x = 0; x < TW; ++x) {
      const float sx = sxs[static_cast<size_t>(x)];
      const int x0 = static_cast<int>(std::floor(sx));
      const float fx = sx - static_cast<float>(x0);
      const uint8_t *a = texel(x0, y0), *b = texel(x0 + 1, y0), *c = texel(x0, y0 + 1), *d = texel(x0 + 1, y0 + 1);
      uint8_t* o = &out[(static_cast<size_t>(y) * TW + x) * 4];
      for (int k = 0; k < 4; ++k) {
        const float top = a[k] + (b[k] - a[k]) * fx, bottom = c[k] + (d[k] - c[k]) * fx;
        o[k] = static_cast<uint8_t>(std::clamp(top + (bottom - top) * fy + 0.5f, 0.f, 255.f));
      }
    }
  }
  auto tex = wk::Texture::FromRGBA(TW, TH, std::move(out));
  tex->pixelsPerUnit = px * scale;
  tex->name = "BoardFrame";
  return tex;
}

std::shared_ptr<wk::Texture> MakeSpecialFruitHalo() {
  constexpr int px = 128;
  const wk::Vec2 c{px * 0.5f, px * 0.52f};
  Image32 img(px, px);
  img.FillCircle(c, 58, Fill::Radial(c, 58, Color::RGB(0xfff6c0, 0.9f), Color::RGB(0xfff6c0, 0)));
  for (int k = 0; k < 9; ++k)
    img.FillRing(c, 56, 7, PaletteColor(k + 1).WithAlpha(0.85f), wk::BlendMode::Over, 90 + k * 40.0f, 41);
  for (int k = 0; k < 4; ++k) {  // sparkles
    const float a = 0.6f + k * 1.57f;
    const wk::Vec2 p = c + wk::Vec2(std::cos(a) * 44, std::sin(a) * 44);
    img.FillPolygon({p + wk::Vec2(0, -7), p + wk::Vec2(2, -2), p + wk::Vec2(7, 0), p + wk::Vec2(2, 2),
                     p + wk::Vec2(0, 7), p + wk::Vec2(-2, 2), p + wk::Vec2(-7, 0), p + wk::Vec2(-2, -2)},
                    Color::White());
  }
  auto tex = img.ToTexture(static_cast<float>(px));
  tex->name = "SpecialFruitHalo";
  return tex;
}

}  // namespace whiskers
