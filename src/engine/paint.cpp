#include "engine/paint.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/graphics.h"

namespace wk {

// ---------------------------------------------------------------- Fill

Fill Fill::Linear(Vec2 from, Color cFrom, Vec2 to, Color cTo) {
  Fill f;
  f.kind = Kind::Linear;
  f.p0 = from;
  f.p1 = to;
  f.c0 = cFrom;
  f.c1 = cTo;
  return f;
}

Fill Fill::Radial(Vec2 centre, float r, Color inner, Color outer) {
  Fill f;
  f.kind = Kind::Radial;
  f.p0 = centre;
  f.radius = r;
  f.c0 = inner;
  f.c1 = outer;
  return f;
}

Color Fill::At(Vec2 p) const {
  switch (kind) {
    case Kind::Solid: return c0;
    case Kind::Linear: {
      Vec2 d = p1 - p0;
      float len2 = d.SqrMagnitude();
      float t = len2 > 1e-12f ? Vec2::Dot(p - p0, d) / len2 : 0;
      return Color::Lerp(c0, c1, Clamp01(t));
    }
    case Kind::Radial: {
      float t = radius > 1e-6f ? Vec2::Distance(p, p0) / radius : 0;
      return Color::Lerp(c0, c1, Clamp01(t));
    }
  }
  return c0;
}

// ---------------------------------------------------------------- Image32

Image32::Image32(int width, int height, Color fill) : w_(std::max(0, width)), h_(std::max(0, height)) {
  px_.assign(static_cast<size_t>(w_) * h_ * 4, 0.f);
  if (fill.a > 0) Clear(fill);
}

Image32 Image32::Scaled(int width, int height, float scale, Color fill) {
  const float s = scale > 0 ? scale : 1;
  Image32 im(static_cast<int>(std::lround(static_cast<float>(width) * s)),
             static_cast<int>(std::lround(static_cast<float>(height) * s)), fill);
  im.s_ = s;
  return im;
}

Fill Image32::S(const Fill& f) const {
  if (s_ == 1 || f.kind == Fill::Kind::Solid) return f;
  Fill g = f;
  g.p0 = f.p0 * s_;
  g.p1 = f.p1 * s_;
  g.radius = f.radius * s_;
  return g;
}

Color Image32::Get(int x, int y) const {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return Color::Clear();
  const float* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
  if (p[3] <= 1e-7f) return {0, 0, 0, 0};
  return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

void Image32::Set(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  float* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
  float a = Clamp01(c.a);
  p[0] = c.r * a;
  p[1] = c.g * a;
  p[2] = c.b * a;
  p[3] = a;
}

void Image32::Clear(Color c) {
  const float a = Clamp01(c.a), p[4] = {c.r * a, c.g * a, c.b * a, a};
  for (size_t i = 0; i < px_.size(); i += 4)
    for (int k = 0; k < 4; ++k) px_[i + k] = p[k];
}

void Image32::Blend(int x, int y, Color c, float coverage, BlendMode m) {
  BlendAt(&px_[(static_cast<size_t>(y) * w_ + x) * 4], c, coverage, m);
}

inline void Image32::BlendAt(float* p, Color c, float coverage, BlendMode m) {
  float a = Clamp01(c.a) * coverage;
  if (a <= 0) return;
  if (m == BlendMode::Erase) {
    float k = 1 - a;
    for (int i = 0; i < 4; ++i) p[i] *= k;
    return;
  }
  float k = 1 - a;
  p[0] = c.r * a + p[0] * k;
  p[1] = c.g * a + p[1] * k;
  p[2] = c.b * a + p[2] * k;
  p[3] = a + p[3] * k;
}

template <class Cov>
void Image32::Paint(float x0, float y0, float x1, float y1, const Fill& f, BlendMode m, Cov cov, Rect inner) {
  int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
  int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
  int ix1 = std::min(w_ - 1, static_cast<int>(std::ceil(x1)) + 1);
  int iy1 = std::min(h_ - 1, static_cast<int>(std::ceil(y1)) + 1);
  // Pixel centres inside `inner` are wholly covered: their coverage is 1 without measuring.
  const float inX0 = inner.x - inner.w / 2, inX1 = inner.x + inner.w / 2;
  const float inY0 = inner.y - inner.h / 2, inY1 = inner.y + inner.h / 2;
  for (int y = iy0; y <= iy1; ++y) {
    float* row = &px_[static_cast<size_t>(y) * w_ * 4];
    const float py = y + 0.5f;
    int fx0 = ix1 + 1, fx1 = ix1;  // the fully covered run of this row (empty by default)
    if (inner.w > 0 && inner.h > 0 && py >= inY0 && py <= inY1) {
      fx0 = std::max(ix0, static_cast<int>(std::ceil(inX0 - 0.5f)));
      fx1 = std::min(ix1, static_cast<int>(std::floor(inX1 - 0.5f)));
    }
    for (int x = ix0; x <= ix1; ++x) {
      Vec2 p{x + 0.5f, py};
      if (x >= fx0 && x <= fx1) {
        BlendAt(row + static_cast<size_t>(x) * 4, f.At(p), 1, m);
        continue;
      }
      float c = cov(p);
      if (c > 0) BlendAt(row + static_cast<size_t>(x) * 4, f.At(p), std::min(c, 1.f), m);
    }
  }
}

namespace {
// Coverage of a pixel whose centre lies at signed distance d from the edge (negative inside).
inline float Coverage(float d) { return Clamp01(0.5f - d); }

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 ab = b - a;
  float len2 = ab.SqrMagnitude();
  float t = len2 > 1e-12f ? Clamp01(Vec2::Dot(p - a, ab) / len2) : 0;
  return Vec2::Distance(p, a + ab * t);
}

// Edges (segment i from pts[i] to the next point) whose box, grown by `reach`, holds row y;
// x0..x1 is that grown box across.
struct EdgeBox {
  float x0, x1;
  size_t i;
};
struct RowEdges {
  float y = std::numeric_limits<float>::quiet_NaN();
  std::vector<EdgeBox> edges;
  void Collect(const std::vector<Vec2>& pts, bool closed, float rowY, float reach) {
    y = rowY;
    edges.clear();
    const size_t n = closed ? pts.size() : pts.size() - 1;
    for (size_t i = 0; i < n; ++i) {
      Vec2 a = pts[i], b = pts[i + 1 == pts.size() ? 0 : i + 1];
      if (rowY < std::min(a.y, b.y) - reach || rowY > std::max(a.y, b.y) + reach) continue;
      edges.push_back({std::min(a.x, b.x) - reach, std::max(a.x, b.x) + reach, i});
    }
  }
};

void Bounds(const std::vector<Vec2>& pts, float pad, float& x0, float& y0, float& x1, float& y1) {
  x0 = y0 = 1e30f;
  x1 = y1 = -1e30f;
  for (Vec2 q : pts) {
    x0 = std::min(x0, q.x);
    y0 = std::min(y0, q.y);
    x1 = std::max(x1, q.x);
    y1 = std::max(y1, q.y);
  }
  x0 -= pad;
  y0 -= pad;
  x1 += pad;
  y1 += pad;
}
}  // namespace

void Image32::FillCircle(Vec2 centre, float radius, const Fill& fill, BlendMode m) {
  const Vec2 c = S(centre);
  const float r = S(radius);
  const Fill f = S(fill);
  // Within (r - 0.52) of the centre a pixel is whole: a square inside that circle needs no root.
  const float in = std::max(0.f, (r - 0.52f) * 0.7071f - 0.01f);
  Paint(c.x - r, c.y - r, c.x + r, c.y + r, f, m,
        [&](Vec2 p) { return Coverage(Vec2::Distance(p, c) - r); }, {c.x, c.y, 2 * in, 2 * in});
}

void Image32::FillEllipse(Vec2 centre, Vec2 radii, const Fill& fill, BlendMode m) {
  const Vec2 c = S(centre);
  const Fill f = S(fill);
  float rx = std::max(S(radii.x), 1e-3f), ry = std::max(S(radii.y), 1e-3f);
  // The distance estimate below is at most -(1 - k0) * min radius inside (k0: the implicit
  // value), so where k0 <= 1 - 0.5 / min radius a pixel is whole: a rectangle within that
  // smaller ellipse needs no roots. A hair of margin keeps rounding on the safe side.
  const float k = std::max(0.f, 1 - 0.5f / std::min(rx, ry) - 0.01f) * 0.7071f;
  Paint(c.x - rx, c.y - ry, c.x + rx, c.y + ry, f, m, [&](Vec2 p) {
    // First-order distance to the ellipse: implicit value over its gradient length.
    Vec2 q = p - c;
    float k0 = std::sqrt((q.x / rx) * (q.x / rx) + (q.y / ry) * (q.y / ry));
    float k1 = std::sqrt((q.x / (rx * rx)) * (q.x / (rx * rx)) + (q.y / (ry * ry)) * (q.y / (ry * ry)));
    if (k1 < 1e-9f) return 1.f;
    return Coverage(k0 * (k0 - 1) / k1);
  }, {c.x, c.y, 2 * k * rx, 2 * k * ry});
}

void Image32::FillRoundRect(float x0, float y0, float width, float height, float cornerRadius, const Fill& fill,
                            BlendMode m) {
  const float x = S(x0), y = S(y0), w = S(width), h = S(height), radius = S(cornerRadius);
  const Fill f = S(fill);
  float hx = w * 0.5f, hy = h * 0.5f;
  float r = std::clamp(radius, 0.f, std::min(hx, hy));
  Vec2 c{x + hx, y + hy};
  // Half a pixel (and a hair) inside the straight edges and the corners' arcs, pixels are whole.
  const float inset = std::max(r, 0.5f) + 0.02f;
  const float ex = std::max(0.f, hx - inset), ey = std::max(0.f, hy - inset);
  Paint(x, y, x + w, y + h, f, m, [&](Vec2 p) {
    Vec2 q{std::abs(p.x - c.x) - (hx - r), std::abs(p.y - c.y) - (hy - r)};
    Vec2 qo{std::max(q.x, 0.f), std::max(q.y, 0.f)};
    float d = qo.Magnitude() + std::min(std::max(q.x, q.y), 0.f) - r;
    return Coverage(d);
  }, {c.x, c.y, 2 * ex, 2 * ey});
}

void Image32::FillPolygon(const std::vector<Vec2>& points, const Fill& fill, BlendMode m) {
  if (points.size() < 3) return;
  std::vector<Vec2> scaled;
  if (s_ != 1) {
    scaled.reserve(points.size());
    for (Vec2 p : points) scaled.push_back(S(p));
  }
  const std::vector<Vec2>& pts = s_ != 1 ? scaled : points;
  const Fill f = S(fill);
  float x0, y0, x1, y1;
  Bounds(pts, 0, x0, y0, x1, y1);
  const size_t n = pts.size();
  // Only the edges a row crosses count for the winding, and only an edge closer than half a pixel
  // changes the coverage: each row keeps the edges within a pixel of it, and a pixel measures
  // only those whose box (grown by a pixel) holds it. Same pixels, far fewer distances.
  RowEdges row;
  Paint(x0, y0, x1, y1, f, m, [&](Vec2 p) {
    if (p.y != row.y) row.Collect(pts, true, p.y, 1.f);
    int winding = 0;
    float dmin = 1e30f;
    for (const EdgeBox& e : row.edges) {
      Vec2 a = pts[e.i], b = pts[e.i + 1 == n ? 0 : e.i + 1];
      if (p.x >= e.x0 && p.x <= e.x1) dmin = std::min(dmin, SegmentDistance(p, a, b));
      if (a.y <= p.y) {
        if (b.y > p.y && (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y) > 0) ++winding;
      } else if (b.y <= p.y && (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y) < 0) {
        --winding;
      }
    }
    return Coverage(winding != 0 ? -dmin : dmin);
  });
}

void Image32::StrokePolyline(const std::vector<Vec2>& points, float width, const Fill& fill, BlendMode m) {
  if (points.empty()) return;
  std::vector<Vec2> scaled;
  if (s_ != 1) {
    scaled.reserve(points.size());
    for (Vec2 p : points) scaled.push_back(S(p));
  }
  const std::vector<Vec2>& pts = s_ != 1 ? scaled : points;
  const Fill f = S(fill);
  float hw = S(width) * 0.5f;
  float x0, y0, x1, y1;
  Bounds(pts, hw, x0, y0, x1, y1);
  // A segment further than hw + 0.5 leaves a pixel untouched; its box grown by hw + 1 skips it
  // safely (see FillPolygon).
  RowEdges row;
  Paint(x0, y0, x1, y1, f, m, [&](Vec2 p) {
    float d = 1e30f;
    if (pts.size() == 1) d = Vec2::Distance(p, pts[0]);
    if (p.y != row.y) row.Collect(pts, false, p.y, hw + 1);
    for (const EdgeBox& e : row.edges)
      if (p.x >= e.x0 && p.x <= e.x1) d = std::min(d, SegmentDistance(p, pts[e.i], pts[e.i + 1]));
    return Coverage(d - hw);
  });
}

void Image32::FillRing(Vec2 centre, float outerRadius, float ringWidth, const Fill& fill, BlendMode m,
                       float startDeg, float sweepDeg) {
  const Vec2 c = S(centre);
  const float outer = S(outerRadius), width = S(ringWidth);
  const Fill f = S(fill);
  float mid = outer - width * 0.5f, hw = width * 0.5f;
  bool full = std::abs(sweepDeg) >= 360;
  if (sweepDeg < 0) {
    startDeg += sweepDeg;
    sweepDeg = -sweepDeg;
  }
  Vec2 us{std::cos(startDeg * kDeg2Rad), std::sin(startDeg * kDeg2Rad)};
  Vec2 ue{std::cos((startDeg + sweepDeg) * kDeg2Rad), std::sin((startDeg + sweepDeg) * kDeg2Rad)};
  Paint(c.x - outer, c.y - outer, c.x + outer, c.y + outer, f, m, [&](Vec2 p) {
    float d = std::abs(Vec2::Distance(p, c) - mid) - hw;
    if (!full) {
      Vec2 q{p.x - c.x, -(p.y - c.y)};  // y up, so angles turn counter-clockwise on screen
      float dStart = -(us.x * q.y - us.y * q.x);
      float dEnd = ue.x * q.y - ue.y * q.x;
      float dw = sweepDeg <= 180 ? std::max(dStart, dEnd) : std::min(dStart, dEnd);
      d = std::max(d, dw);
    }
    return Coverage(d);
  });
}

void Image32::FillAll(const Fill& fill) {
  const Fill f = S(fill);
  // A solid fill or a gradient straight down has one colour per row.
  const bool perRow = f.kind == Fill::Kind::Solid || (f.kind == Fill::Kind::Linear && f.p1.x == f.p0.x);
  for (int y = 0; y < h_; ++y) {
    float* row = &px_[static_cast<size_t>(y) * w_ * 4];
    const Color rowColour = perRow ? f.At({0.5f, y + 0.5f}) : Color();
    for (int x = 0; x < w_; ++x)
      BlendAt(row + static_cast<size_t>(x) * 4, perRow ? rowColour : f.At({x + 0.5f, y + 0.5f}), 1, BlendMode::Over);
  }
}

void Image32::Draw(const Image32& src, int x0, int y0, Color tint) {
  const int ox = static_cast<int>(std::lround(S(static_cast<float>(x0))));
  const int oy = static_cast<int>(std::lround(S(static_cast<float>(y0))));
  for (int y = 0; y < src.h_; ++y) {
    int ty = y + oy;
    if (ty < 0 || ty >= h_) continue;
    for (int x = 0; x < src.w_; ++x) {
      int tx = x + ox;
      if (tx < 0 || tx >= w_) continue;
      const float* s = &src.px_[(static_cast<size_t>(y) * src.w_ + x) * 4];
      float* d = &px_[(static_cast<size_t>(ty) * w_ + tx) * 4];
      float sa = s[3] * tint.a;
      if (sa <= 0) continue;
      float k = 1 - sa;
      d[0] = s[0] * tint.r * tint.a + d[0] * k;
      d[1] = s[1] * tint.g * tint.a + d[1] * k;
      d[2] = s[2] * tint.b * tint.a + d[2] * k;
      d[3] = sa + d[3] * k;
    }
  }
}

Image32 Image32::Blurred(float radius) const {
  Image32 out = *this;
  out.BlurInPlace(radius);
  return out;
}

void Image32::BlurInPlace(float fullRadius) {
  const float radius = S(fullRadius);
  int r = std::max(1, static_cast<int>(std::lround(radius / 3)));
  if (radius <= 0 || w_ == 0 || h_ == 0) return;
  std::vector<float> tmp(px_.size());
  const float inv = 1.f / (2 * r + 1);
  const size_t w = static_cast<size_t>(w_), h = static_cast<size_t>(h_);
  // Box passes with zero outside the picture; three of each approximate a gaussian.
  auto horizontal = [&](const std::vector<float>& from, std::vector<float>& to) {
    for (size_t y = 0; y < h; ++y) {
      const float* src = &from[y * w * 4];
      float* dst = &to[y * w * 4];
      float sum[4] = {0, 0, 0, 0};
      for (int i = -r; i <= r; ++i)
        if (i >= 0 && i < w_)
          for (int k = 0; k < 4; ++k) sum[k] += src[static_cast<size_t>(i) * 4 + k];
      for (int i = 0; i < w_; ++i) {
        for (int k = 0; k < 4; ++k) dst[static_cast<size_t>(i) * 4 + k] = sum[k] * inv;
        if (int o = i - r; o >= 0)
          for (int k = 0; k < 4; ++k) sum[k] -= src[static_cast<size_t>(o) * 4 + k];
        if (int n = i + r + 1; n < w_)
          for (int k = 0; k < 4; ++k) sum[k] += src[static_cast<size_t>(n) * 4 + k];
      }
    }
  };
  std::vector<float> sums(w * 4);
  auto vertical = [&](const std::vector<float>& from, std::vector<float>& to) {
    std::fill(sums.begin(), sums.end(), 0.f);
    const size_t row = w * 4;
    for (int i = -r; i <= r; ++i)
      if (i >= 0 && i < h_)
        for (size_t j = 0; j < row; ++j) sums[j] += from[static_cast<size_t>(i) * row + j];
    for (int i = 0; i < h_; ++i) {
      float* dst = &to[static_cast<size_t>(i) * row];
      for (size_t j = 0; j < row; ++j) dst[j] = sums[j] * inv;
      if (int o = i - r; o >= 0) {
        const float* src = &from[static_cast<size_t>(o) * row];
        for (size_t j = 0; j < row; ++j) sums[j] -= src[j];
      }
      if (int n = i + r + 1; n < h_) {
        const float* src = &from[static_cast<size_t>(n) * row];
        for (size_t j = 0; j < row; ++j) sums[j] += src[j];
      }
    }
  };
  for (int i = 0; i < 3; ++i) {
    horizontal(px_, tmp);
    vertical(tmp, px_);
  }
}

void Image32::BlurChannel(std::vector<float>& v, int w, int h, float radius) {
  int r = std::max(1, static_cast<int>(std::lround(radius / 3)));
  if (radius <= 0 || w == 0 || h == 0) return;
  std::vector<float> tmp(v.size());
  const float inv = 1.f / (2 * r + 1);
  auto pass = [&](const std::vector<float>& from, std::vector<float>& to, int len, int lines, size_t step,
                  size_t lineStep) {
    for (int l = 0; l < lines; ++l) {
      const size_t base = static_cast<size_t>(l) * lineStep;
      float sum = 0;
      for (int i = 0; i <= r && i < len; ++i) sum += from[base + static_cast<size_t>(i) * step];
      for (int i = 0; i < len; ++i) {
        to[base + static_cast<size_t>(i) * step] = sum * inv;
        if (int o = i - r; o >= 0) sum -= from[base + static_cast<size_t>(o) * step];
        if (int n = i + r + 1; n < len) sum += from[base + static_cast<size_t>(n) * step];
      }
    }
  };
  const size_t W = static_cast<size_t>(w);
  for (int i = 0; i < 3; ++i) {
    pass(v, tmp, w, h, 1, W);
    pass(tmp, v, h, w, W, 1);
  }
}

void Image32::AddShadow(Vec2 fullOffset, float fullBlur, Color color) {
  const Vec2 offset = S(fullOffset);
  const float blur = S(fullBlur);
  // The shadow is one colour: only its coverage is blurred (a quarter of a picture's memory).
  std::vector<float> mask(static_cast<size_t>(w_) * h_);
  for (size_t i = 0; i < mask.size(); ++i) mask[i] = px_[i * 4 + 3] * color.a;
  BlurChannel(mask, w_, h_, blur);
  // This picture over the moved shadow, in place: the same sums as drawing both onto a clear one.
  const int ox = static_cast<int>(std::lround(offset.x)), oy = static_cast<int>(std::lround(offset.y));
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      float* d = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
      std::array<float, 4> u{0, 0, 0, 0};
      const int sx = x - ox, sy = y - oy;
      if (sx >= 0 && sy >= 0 && sx < w_ && sy < h_)
        if (const float a = mask[static_cast<size_t>(sy) * w_ + sx]; a > 0) u = {color.r * a, color.g * a, color.b * a, a};
      if (d[3] > 0) {
        const float k = 1 - d[3];
        u[0] = d[0] + u[0] * k;
        u[1] = d[1] + u[1] * k;
        u[2] = d[2] + u[2] * k;
        u[3] = d[3] + u[3] * k;
      }
      for (int c = 0; c < 4; ++c) d[c] = u[c];
    }
}

void Image32::Tint(Color t) {
  for (size_t i = 0; i < px_.size(); i += 4) {
    px_[i] *= t.r * t.a;
    px_[i + 1] *= t.g * t.a;
    px_[i + 2] *= t.b * t.a;
    px_[i + 3] *= t.a;
  }
}

namespace {
float g_textureScale = 1;
}

void Image32::SetTextureScale(float scale) { g_textureScale = scale < 0.75f ? 0.5f : 1; }
float Image32::textureScale() { return g_textureScale; }

std::shared_ptr<Texture> Image32::ToTexture(float pixelsPerUnit) const {
  if (g_textureScale == 1 || w_ < 2 || h_ < 2) return ToTextureAsHeld(pixelsPerUnit);
  // 2 x 2 averages of the premultiplied texels (a last odd row or column averages what it has).
  Image32 half;
  half.w_ = (w_ + 1) / 2;
  half.h_ = (h_ + 1) / 2;
  half.s_ = s_ * 0.5f;
  half.px_.assign(static_cast<size_t>(half.w_) * half.h_ * 4, 0.f);
  for (int y = 0; y < half.h_; ++y)
    for (int x = 0; x < half.w_; ++x) {
      float* d = &half.px_[(static_cast<size_t>(y) * half.w_ + x) * 4];
      int n = 0;
      for (int k = 0; k < 4; ++k) {
        const int sx = 2 * x + (k & 1), sy = 2 * y + (k >> 1);
        if (sx >= w_ || sy >= h_) continue;
        const float* p = &px_[(static_cast<size_t>(sy) * w_ + sx) * 4];
        for (int c = 0; c < 4; ++c) d[c] += p[c];
        ++n;
      }
      for (int c = 0; c < 4; ++c) d[c] /= static_cast<float>(n);
    }
  return half.ToTextureAsHeld(pixelsPerUnit);
}

std::shared_ptr<Texture> Image32::ToTextureAsHeld(float pixelsPerUnit) const {
  std::vector<uint8_t> rgba(static_cast<size_t>(w_) * h_ * 4);
  // Rounds halves up, as lround does for these non-negative values, without the library call.
  auto to8 = [](float v) { return static_cast<uint8_t>(Clamp01(v) * 255 + 0.5f); };
  bool anyClear = false;
  for (size_t i = 0; i < px_.size(); i += 4) {
    const float* p = &px_[i];
    uint8_t* d = &rgba[i];
    if (p[3] <= 1e-7f) {
      d[0] = d[1] = d[2] = d[3] = 0;
      anyClear = true;
      continue;
    }
    if (p[3] == 1) {  // opaque: dividing by one changes nothing
      d[0] = to8(p[0]);
      d[1] = to8(p[1]);
      d[2] = to8(p[2]);
      d[3] = 255;
      continue;
    }
    d[0] = to8(p[0] / p[3]);
    d[1] = to8(p[1] / p[3]);
    d[2] = to8(p[2] / p[3]);
    d[3] = to8(p[3]);
    anyClear |= d[3] == 0;
  }
  // Bilinear filtering mixes transparent texels' colour into the edges: give them the colour of
  // their painted neighbours so edges do not darken. The first pass reads only painted texels,
  // which it never writes, so it needs no copy.
  // Only texels next to one that counts can change: a 3 x 3 dilation of the counting ones
  // finds them, so wide clear areas cost a few byte operations per texel.
  const size_t count = static_cast<size_t>(w_) * h_;
  std::vector<uint8_t> src, counts(count), across(count), near(count);
  for (int pass = 0; pass < (anyClear ? 2 : 0); ++pass) {
    if (pass > 0) src = rgba;
    const std::vector<uint8_t>& from = pass > 0 ? src : rgba;
    // Straight loops, so the compiler can do many texels at once.
    const uint8_t colourMask = pass > 0 ? 0xFF : 0;
    for (size_t i = 0; i < count; ++i) {
      const uint8_t* t = &from[i * 4];
      counts[i] = (t[3] | ((t[0] | t[1] | t[2]) & colourMask)) != 0;
    }
    for (int y = 0; y < h_; ++y) {
      const uint8_t* c = &counts[static_cast<size_t>(y) * w_];
      uint8_t* o = &across[static_cast<size_t>(y) * w_];
      if (w_ == 1) {
        o[0] = c[0];
        continue;
      }
      o[0] = c[0] | c[1];
      for (int x = 1; x + 1 < w_; ++x) o[x] = c[x - 1] | c[x] | c[x + 1];
      o[w_ - 1] = c[w_ - 2] | c[w_ - 1];
    }
    for (int y = 0; y < h_; ++y) {
      const size_t row = static_cast<size_t>(y) * w_;
      const uint8_t* mid = &across[row];
      const uint8_t* up = y > 0 ? &across[row - w_] : mid;
      const uint8_t* down = y + 1 < h_ ? &across[row + w_] : mid;
      uint8_t* o = &near[row];
      for (int x = 0; x < w_; ++x) o[x] = up[x] | mid[x] | down[x];
    }
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        const size_t at = static_cast<size_t>(y) * w_ + x;
        if (!near[at] || from[at * 4 + 3] != 0) continue;
        uint8_t* d = &rgba[at * 4];
        int sr = 0, sg = 0, sb = 0, n = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= w_ || ny >= h_) continue;
            const size_t k = static_cast<size_t>(ny) * w_ + nx;
            if (!counts[k]) continue;
            const uint8_t* s = &from[k * 4];
            sr += s[0];
            sg += s[1];
            sb += s[2];
            ++n;
          }
        if (n) {
          d[0] = static_cast<uint8_t>(sr / n);
          d[1] = static_cast<uint8_t>(sg / n);
          d[2] = static_cast<uint8_t>(sb / n);
        }
      }
  }
  auto t = Texture::FromRGBA(w_, h_, std::move(rgba));
  t->pixelsPerUnit = pixelsPerUnit * s_;
  return t;
}

}  // namespace wk
