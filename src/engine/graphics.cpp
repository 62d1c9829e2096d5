#include "engine/graphics.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "engine/atlas.h"
#include "engine/paint.h"
#include "engine/registry.h"
#include "engine/time.h"

namespace wk {

// ---------------------------------------------------------------- transforms

Affine2D Affine2D::Inverse() const {
  float det = a * d - b * c;
  if (std::abs(det) < 1e-20f) return {};
  float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Affine2D Affine2D::TRS(Vec2 pos, float rotDeg, Vec2 s) {
  float r = rotDeg * kDeg2Rad, cs = std::cos(r), sn = std::sin(r);
  return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, pos.x, pos.y};
}

Affine2D LocalAffine(const Node& n) { return Affine2D::TRS(n.localPosition.xy(), n.localRotation, n.localScale); }

Affine2D WorldAffine(const Node* n) {
  Affine2D m;
  for (; n; n = n->parent()) m = LocalAffine(*n) * m;
  return m;
}

// ---------------------------------------------------------------- Texture

namespace {
std::unordered_set<Texture*>& LiveTextures() {
  static auto* s = new std::unordered_set<Texture*>();
  return *s;
}
}  // namespace

namespace {
std::vector<std::weak_ptr<Texture>>* g_noteNew = nullptr;

// Packed pixels: a little-endian 16-bit header, then one pixel repeated (top bit set) or that
// many pixels as they are. Whole pixels are compared, so clear margins of any colour pack too.
constexpr uint32_t kRunBit = 0x8000;
constexpr size_t kMaxCount = 0x7fff;

void PutHeader(std::vector<uint8_t>& out, uint32_t h) {
  out.push_back(static_cast<uint8_t>(h & 0xff));
  out.push_back(static_cast<uint8_t>(h >> 8));
}

// Empty when packing would not keep at least a quarter off.
std::vector<uint8_t> PackPixels(const std::vector<uint8_t>& rgba) {
  const size_t n = rgba.size() / 4, limit = rgba.size() / 4 * 3;
  const uint8_t* p = rgba.data();
  auto at = [p](size_t i) {
    uint32_t v;
    std::memcpy(&v, p + i * 4, 4);
    return v;
  };
  std::vector<uint8_t> out;
  out.reserve(rgba.size() / 8);
  size_t i = 0;
  while (i < n) {
    const uint32_t v = at(i);
    size_t j = i + 1;
    while (j < n && j - i < kMaxCount && at(j) == v) ++j;
    if (j - i >= 2) {
      PutHeader(out, kRunBit | static_cast<uint32_t>(j - i));
      out.insert(out.end(), p + i * 4, p + i * 4 + 4);
      i = j;
    } else {
      // Literal pixels up to the next pair of equal ones.
      j = i + 1;
      while (j < n && j - i < kMaxCount && !(j + 1 < n && at(j) == at(j + 1))) ++j;
      PutHeader(out, static_cast<uint32_t>(j - i));
      out.insert(out.end(), p + i * 4, p + j * 4);
      i = j;
    }
    if (out.size() > limit) return {};
  }
  out.shrink_to_fit();
  return out;
}

std::vector<uint8_t> UnpackPixels(const std::vector<uint8_t>& packed, size_t bytes) {
  std::vector<uint8_t> rgba(bytes);
  uint8_t* out = rgba.data();
  const uint8_t* p = packed.data();
  const uint8_t* end = p + packed.size();
  size_t left = bytes / 4;
  while (p + 2 <= end && left > 0) {
    const uint32_t h = p[0] | static_cast<uint32_t>(p[1]) << 8;
    p += 2;
    const size_t count = std::min<size_t>(h & kMaxCount, left);
    if (h & kRunBit) {
      if (p + 4 > end) break;
      for (size_t k = 0; k < count; ++k) std::memcpy(out + k * 4, p, 4);
      p += 4;
    } else {
      if (p + count * 4 > end) break;
      std::memcpy(out, p, count * 4);
      p += count * 4;
    }
    out += count * 4;
    left -= count;
  }
  return rgba;
}
}  // namespace

void Texture::NoteNewIn(std::vector<std::weak_ptr<Texture>>* list) { g_noteNew = list; }

std::shared_ptr<Texture> Texture::FromRGBA(int width, int height, std::vector<uint8_t> rgba) {
  static uint64_t serials = 0;
  std::shared_ptr<Texture> t(new Texture());
  t->serial_ = ++serials;
  t->width_ = std::max(0, width);
  t->height_ = std::max(0, height);
  rgba.resize(static_cast<size_t>(t->width_) * t->height_ * 4, 0);
  t->rgba_ = std::move(rgba);
  LiveTextures().insert(t.get());
  if (g_noteNew) g_noteNew->push_back(t);
  return t;
}

std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* surface) {
  if (!surface) return FromRGBA(0, 0, {});
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (!conv) return FromRGBA(0, 0, {});
  std::vector<uint8_t> px(static_cast<size_t>(conv->w) * conv->h * 4);
  SDL_LockSurface(conv);
  for (int y = 0; y < conv->h; ++y)
    std::memcpy(&px[static_cast<size_t>(y) * conv->w * 4], static_cast<uint8_t*>(conv->pixels) + y * conv->pitch,
                static_cast<size_t>(conv->w) * 4);
  SDL_UnlockSurface(conv);
  auto t = FromRGBA(conv->w, conv->h, std::move(px));
  SDL_FreeSurface(conv);
  return t;
}

std::shared_ptr<Texture> Texture::White() {
  static std::shared_ptr<Texture> w = FromRGBA(1, 1, {255, 255, 255, 255});
  return w;
}

Texture::~Texture() {
  DropUpload();
  LiveTextures().erase(this);
}

void Texture::DropUpload() {
  if (shared_) {
    atlas::Remove(uploadedFor_, {uploaded_, {atX_, atY_, width_, height_}});
  } else if (uploaded_) {
    SDL_DestroyTexture(uploaded_);
  }
  uploaded_ = nullptr;
  uploadedFor_ = nullptr;
  shared_ = false;
  uvOffset_ = {0, 0};
  uvScale_ = {1, 1};
}

const std::vector<uint8_t>& Texture::pixels() const {
  Unpack();
  return rgba_;
}

void Texture::Pack() {
  if (packTried_ || !packed_.empty() || rgba_.empty()) return;
  packed_ = PackPixels(rgba_);
  if (packed_.empty())
    packTried_ = true;
  else
    std::vector<uint8_t>().swap(rgba_);
}

void Texture::Unpack() const {
  rested_ = false;
  if (packed_.empty()) return;
  rgba_ = UnpackPixels(packed_, static_cast<size_t>(width_) * height_ * 4);
  std::vector<uint8_t>().swap(packed_);
}

void Texture::PackResting() {
  // About a millisecond of packing a call at most; the rest waits for the next.
  constexpr size_t kBytesPerCall = 2u << 20;
  size_t packed = 0;
  for (Texture* t : LiveTextures()) {
    if (t->uploaded_ || t->rgba_.empty() || t->packTried_) continue;
    if (!t->rested_) {
      t->rested_ = true;
    } else if (packed < kBytesPerCall) {
      packed += t->rgba_.size();
      t->Pack();
    }
  }
}

Color Texture::PixelAt(int x, int y) const {
  Unpack();
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || rgba_.empty()) return Color::Clear();
  const uint8_t* p = &rgba_[(static_cast<size_t>(y) * width_ + x) * 4];
  return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

SDL_Texture* Texture::Get(SDL_Renderer* r) {
  if (!r || width_ == 0 || height_ == 0) return nullptr;
  if (uploadedFor_ == r && uploaded_) return uploaded_;
  // Moving to another renderer: the pixels come back from the old one first.
  if (uploaded_ && rgba_.empty() && uploadedFor_) ReadBack();
  DropUpload();
  Unpack();
  if (rgba_.empty()) return nullptr;
  if (atlas::Enabled(r) && atlas::Fits(width_, height_)) {
    if (std::optional<atlas::Place> p = atlas::Add(r, width_, height_, rgba_.data())) {
      uploaded_ = p->page;
      uploadedFor_ = r;
      shared_ = true;
      atX_ = p->at.x;
      atY_ = p->at.y;
      const float inv = 1.0f / atlas::kPageSize;
      uvOffset_ = {atX_ * inv, atY_ * inv};
      uvScale_ = {width_ * inv, height_ * inv};
      std::vector<uint8_t>().swap(rgba_);
      return uploaded_;
    }
  }
  uploaded_ = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width_, height_);
  uploadedFor_ = r;
  if (!uploaded_) return nullptr;
  if (SDL_UpdateTexture(uploaded_, nullptr, rgba_.data(), width_ * 4) == 0)
    std::vector<uint8_t>().swap(rgba_);  // the renderer's copy is the one now
  SDL_SetTextureBlendMode(uploaded_, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(uploaded_, SDL_ScaleModeLinear);
  return uploaded_;
}

void Texture::ReadBack(const std::vector<uint8_t>* page) {
  SDL_Renderer* r = uploadedFor_;
  if (!r || !uploaded_ || !rgba_.empty()) return;
  if (shared_) {
    std::vector<uint8_t> own;
    if (!page) {
      own = atlas::ReadPage(r, uploaded_);
      page = &own;
    }
    if (page->size() != static_cast<size_t>(atlas::kPageSize) * atlas::kPageSize * 4) return;
    std::vector<uint8_t> px(static_cast<size_t>(width_) * height_ * 4);
    for (int y = 0; y < height_; ++y)
      std::memcpy(&px[static_cast<size_t>(y) * width_ * 4],
                  page->data() + (static_cast<size_t>(atY_ + y) * atlas::kPageSize + atX_) * 4,
                  static_cast<size_t>(width_) * 4);
    rgba_ = std::move(px);
    return;
  }
  if (!SDL_RenderTargetSupported(r)) return;
  SDL_Texture* target = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width_, height_);
  if (!target) return;
  SDL_Texture* previous = SDL_GetRenderTarget(r);
  std::vector<uint8_t> px(static_cast<size_t>(width_) * height_ * 4);
  if (SDL_SetRenderTarget(r, target) == 0) {
    SDL_SetTextureBlendMode(uploaded_, SDL_BLENDMODE_NONE);
    if (SDL_RenderCopy(r, uploaded_, nullptr, nullptr) == 0 &&
        SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), width_ * 4) == 0)
      rgba_ = std::move(px);
    SDL_SetTextureBlendMode(uploaded_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(r, previous);
  }
  SDL_DestroyTexture(target);
}

void Texture::ReleaseAllFor(SDL_Renderer* r, bool keepPixels) {
  // Each shared page is read once for all the pictures on it.
  std::unordered_map<SDL_Texture*, std::vector<uint8_t>> pages;
  for (Texture* t : LiveTextures())
    if (t->uploadedFor_ == r) {
      if (keepPixels && t->shared_) {
        auto [it, made] = pages.try_emplace(t->uploaded_);
        if (made) it->second = atlas::ReadPage(r, t->uploaded_);
        t->ReadBack(&it->second);
      } else if (keepPixels) {
        t->ReadBack();
      }
      if (t->shared_) {
        t->uploaded_ = nullptr;  // the pages go all at once below
        t->shared_ = false;
      }
      t->DropUpload();
    }
  atlas::DropAll(r);
}

std::vector<Texture::Held> Texture::Inventory() {
  std::vector<Held> out;
  for (const Texture* t : LiveTextures())
    out.push_back({t->name, t->width_, t->height_, t->uploaded_ != nullptr});
  std::sort(out.begin(), out.end(), [](const Held& a, const Held& b) {
    return a.bytes() != b.bytes() ? a.bytes() > b.bytes() : a.name < b.name;
  });
  return out;
}

// ---------------------------------------------------------------- DrawContext

DrawContext::DrawContext(SDL_Renderer* r, bool worldPass, Vec2 origin, float unitsToPx, float pixelSize)
    : r_(r), worldPass_(worldPass), origin_(origin), unitsToPx_(unitsToPx), pixelSize_(pixelSize) {}

namespace {
DrawContext* g_currentCtx = nullptr;
}
DrawContext* DrawContext::current() { return g_currentCtx; }
void DrawContext::SetCurrent(DrawContext* ctx) { g_currentCtx = ctx; }

Vec2 DrawContext::ToTarget(Vec2 p) const {
  return {kCanvasWidth * 0.5f + (p.x - origin_.x) * unitsToPx_, kCanvasHeight * 0.5f - (p.y - origin_.y) * unitsToPx_};
}

namespace {
SDL_Color ToSdl(Color c) {
  // Non-negative, so adding a half and cutting rounds as lround does.
  auto b = [](float v) { return static_cast<Uint8>(Clamp01(v) * 255 + 0.5f); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}
}  // namespace

namespace {
// A textured rectangle of one colour (what sprites, images and texts are) goes through
// SDL_RenderCopyEx: every backend filters it, the software one included, which samples
// triangles only at the nearest texel.
struct Copy {
  SDL_Rect src;
  SDL_FRect dst;
  double angle;
  int flip;
  SDL_Color mod;
};

void IssueCopy(SDL_Renderer* r, SDL_Texture* t, const Copy& c) {
  SDL_SetTextureColorMod(t, c.mod.r, c.mod.g, c.mod.b);
  SDL_SetTextureAlphaMod(t, c.mod.a);
  SDL_RenderCopyExF(r, t, &c.src, &c.dst, c.angle, nullptr, static_cast<SDL_RendererFlip>(c.flip));
  SDL_SetTextureColorMod(t, 255, 255, 255);
  SDL_SetTextureAlphaMod(t, 255);
}

bool CopyQuad(const Texture& tex, const SDL_Vertex* q, Copy* out) {
  auto P = [&](int i) { return Vec2{q[i].position.x, q[i].position.y}; };
  auto UV = [&](int i) { return Vec2{q[i].tex_coord.x, q[i].tex_coord.y}; };
  Vec2 p0 = P(0), e1 = P(1) - p0, e3 = P(3) - p0;
  float l1 = e1.Magnitude(), l3 = e3.Magnitude();
  if (l1 < 1e-3f || l3 < 1e-3f) return false;
  if (std::abs(Vec2::Dot(e1, e3)) > 1e-3f * l1 * l3) return false;  // not a rectangle
  if ((P(2) - (p0 + e1 + e3)).SqrMagnitude() > 1e-4f) return false;
  Vec2 du = UV(1) - UV(0), dv = UV(3) - UV(0);
  if (std::abs(du.y) > 1e-6f || std::abs(dv.x) > 1e-6f || (UV(2) - (UV(0) + du + dv)).SqrMagnitude() > 1e-10f)
    return false;
  for (int i = 1; i < 4; ++i)
    if (q[i].color.r != q[0].color.r || q[i].color.g != q[0].color.g || q[i].color.b != q[0].color.b ||
        q[i].color.a != q[0].color.a)
      return false;
  float u0 = std::min(UV(0).x, UV(1).x), u1 = std::max(UV(0).x, UV(1).x);
  float v0 = std::min(UV(0).y, UV(3).y), v1 = std::max(UV(0).y, UV(3).y);
  if (u0 < -1e-4f || v0 < -1e-4f || u1 > 1 + 1e-4f || v1 > 1 + 1e-4f) return false;
  // Whole texels covering the range (a partial fill of a big texture is off by under a texel).
  auto lo = [](float v, int n) { return std::clamp(static_cast<int>(std::floor(v * n + 1e-3f)), 0, n - 1); };
  auto hi = [](float v, int n) { return std::clamp(static_cast<int>(std::ceil(v * n - 1e-3f)), 1, n); };
  SDL_Rect src{lo(u0, tex.width()), lo(v0, tex.height()), 0, 0};
  src.w = std::max(1, hi(u1, tex.width()) - src.x);
  src.h = std::max(1, hi(v1, tex.height()) - src.y);
  float angle = std::atan2(e1.y, e1.x) * kRad2Deg;
  Vec2 localY{-e1.y / l1, e1.x / l1};  // the rectangle's +y after rotating by angle (y down)
  bool flipX = UV(1).x < UV(0).x;
  bool flipY = (UV(3).y < UV(0).y) != (Vec2::Dot(e3, localY) < 0);
  Vec2 c = p0 + (e1 + e3) * 0.5f;
  SDL_FRect dst{c.x - l1 / 2, c.y - l3 / 2, l1, l3};
  int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
  *out = {src, dst, angle, flip, q[0].color};
  return true;
}

bool IsQuadList(const std::vector<int>& idx, size_t nverts) {
  if (idx.empty() || idx.size() % 6 != 0 || nverts != idx.size() / 6 * 4) return false;
  for (size_t k = 0, b = 0; k < idx.size(); k += 6, b += 4) {
    int v = static_cast<int>(b);
    if (idx[k] != v || idx[k + 1] != v + 1 || idx[k + 2] != v + 2 || idx[k + 3] != v || idx[k + 4] != v + 2 ||
        idx[k + 5] != v + 3)
      return false;
  }
  return true;
}
}  // namespace

// What a call or a run covers, target pixels.
struct Box {
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  void Add(const Box& b) {
    x0 = std::min(x0, b.x0);
    y0 = std::min(y0, b.y0);
    x1 = std::max(x1, b.x1);
    y1 = std::max(y1, b.y1);
  }
  bool Meets(const Box& b) const { return x0 <= b.x1 && b.x0 <= x1 && y0 <= b.y1 && b.y0 <= y1; }
  bool Inside(const Box& b) const { return x0 >= b.x0 && y0 >= b.y0 && x1 <= b.x1 && y1 <= b.y1; }
};

// Appends triangle (a, b, c) cut to `clip` as a fan of new vertices; nothing when it lies
// outside. Colours and texture coordinates are interpolated along the cut edges.
void AppendClipped(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, const Box& clip,
                   std::vector<SDL_Vertex>& verts, std::vector<int>& indices, int base) {
  SDL_Vertex poly[2][9];
  int n = 3;
  poly[0][0] = a;
  poly[0][1] = b;
  poly[0][2] = c;
  auto lerp = [](const SDL_Vertex& p, const SDL_Vertex& q, float t) {
    auto mix = [t](Uint8 u, Uint8 v) { return static_cast<Uint8>(std::lround(u + (v - u) * t)); };
    SDL_Vertex r;
    r.position = {p.position.x + (q.position.x - p.position.x) * t, p.position.y + (q.position.y - p.position.y) * t};
    r.color = {mix(p.color.r, q.color.r), mix(p.color.g, q.color.g), mix(p.color.b, q.color.b),
               mix(p.color.a, q.color.a)};
    r.tex_coord = {p.tex_coord.x + (q.tex_coord.x - p.tex_coord.x) * t,
                   p.tex_coord.y + (q.tex_coord.y - p.tex_coord.y) * t};
    return r;
  };
  int from = 0;
  for (int side = 0; side < 4 && n > 0; ++side) {
    // Signed distance inside the side's edge.
    auto in = [&](const SDL_Vertex& v) {
      switch (side) {
        case 0: return v.position.x - clip.x0;
        case 1: return clip.x1 - v.position.x;
        case 2: return v.position.y - clip.y0;
        default: return clip.y1 - v.position.y;
      }
    };
    const SDL_Vertex* src = poly[from];
    SDL_Vertex* dst = poly[1 - from];
    int m = 0;
    for (int i = 0; i < n; ++i) {
      const SDL_Vertex &p = src[i], &q = src[(i + 1) % n];
      const float dp = in(p), dq = in(q);
      if (dp >= 0) dst[m++] = p;
      if ((dp >= 0) != (dq >= 0)) {
        SDL_Vertex cut = lerp(p, q, dp / (dp - dq));
        // Exactly on the edge: a hair outside would send the whole call down GL's clipping path.
        if (side == 0) cut.position.x = clip.x0;
        if (side == 1) cut.position.x = clip.x1;
        if (side == 2) cut.position.y = clip.y0;
        if (side == 3) cut.position.y = clip.y1;
        dst[m++] = cut;
      }
    }
    n = m;
    from = 1 - from;
  }
  if (n < 3) return;
  const int first = static_cast<int>(verts.size()) - base;
  verts.insert(verts.end(), poly[from], poly[from] + n);
  for (int i = 1; i + 1 < n; ++i) indices.insert(indices.end(), {first, first + i, first + i + 1});
}

struct DrawRecord::Data {
  // One call as it was recorded: its vertices and indices (counted from its first vertex) lie
  // in `vertices` and `indices` in the order drawn.
  struct Call {
    uint64_t serial;
    bool copy;
    Copy c;
    uint32_t firstVertex, vertexCount, firstIndex, indexCount;
    uint32_t run;
    Box box;
  };
  // What goes out as one draw call: calls on one texture, or one copy on the software renderer.
  // A call may join a run before the last when it covers nothing drawn after that run, since
  // then no pixel sees the change of order; on GL every draw call costs as much as hundreds of
  // triangles, and the pictures of a popup or a bar of buttons alternate between pages.
  struct Run {
    SDL_Texture* texture;
    bool page;  // texture is a page of pictures (with a white block)
    bool copy;
    Copy c;
    Box box;
    uint32_t firstVertex, vertexCount, firstIndex, indexCount;  // in outVertices, outIndices
  };
  std::vector<Call> calls;
  std::vector<Run> runs;
  // Per run, the boxes of its calls (kept from frame to frame; only the first runs.size() count),
  // or none once there are too many to look through: then its box stands for them.
  static constexpr size_t kBoxes = 32;
  std::vector<std::vector<Box>> runBoxes;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  // The vertices and indices again, run by run, as Replay issues them (built when first needed).
  std::vector<SDL_Vertex> outVertices;
  std::vector<int> outIndices;
  bool ordered = false;
  Box orderedFor;
  SDL_Renderer* renderer = nullptr;
  bool software = false;

  // Takes the vertices last appended to `vertices` (from `first` on) as one call on r.
  // anyPage: t is a page, and any other page serves as well (the call samples only the white
  // block or the ramps).
  void Add(SDL_Renderer* r, uint64_t serial, SDL_Texture* t, bool page, const Copy* copy, size_t first,
           const std::vector<int>& idx, bool anyPage = false) {
    if (r != renderer) {
      // The software renderer samples triangles at the nearest texel, so its copies stay copies;
      // others filter triangles too, and a copy joins the triangles around it.
      SDL_RendererInfo info{};
      renderer = r;
      software = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    }
    ordered = false;
    const uint32_t count = static_cast<uint32_t>(vertices.size() - first);
    const uint32_t firstIndex = static_cast<uint32_t>(indices.size());
    if (idx.empty()) {
      for (uint32_t v = 0; v < count; ++v) indices.push_back(static_cast<int>(v));
    } else {
      indices.insert(indices.end(), idx.begin(), idx.end());
    }
    const uint32_t indexCount = static_cast<uint32_t>(indices.size()) - firstIndex;
    Box box;
    for (size_t i = first; i < vertices.size(); ++i) {
      const SDL_FPoint& q = vertices[i].position;
      box.Add({q.x, q.y, q.x, q.y});
    }
    const bool alone = copy && software;
    // Solid calls join a page's (its white block), and a page's join solid ones.
    auto fits = [&](const Run& run) {
      return !alone && !run.copy &&
             (run.texture == t || (!t && run.page) || (!run.texture && page) || (anyPage && run.page));
    };
    // The earliest run it fits that it can reach: layered groups (a bar of buttons, each a
    // plate, an icon, a lock and a label) then go out a layer a call.
    constexpr size_t kLookBack = 24;
    size_t at = runs.size();
    for (size_t j = runs.size(), seen = 0; j-- > 0 && seen < kLookBack; ++seen) {
      if (fits(runs[j])) at = j;
      if (alone || Covers(j, box)) break;
    }
    if (at == runs.size()) {
      runs.push_back({t, page, alone, copy ? *copy : Copy{}, box, 0, 0, 0, 0});
      if (runBoxes.size() < runs.size()) runBoxes.emplace_back();
      runBoxes[at].clear();
      runBoxes[at].push_back(box);
    } else {
      std::vector<Box>& boxes = runBoxes[at];
      if (!boxes.empty() && boxes.size() < kBoxes)
        boxes.push_back(box);
      else
        boxes.clear();
      Run& run = runs[at];
      if (!run.texture && t) {
        run.texture = t;
        run.page = true;
      }
      run.box.Add(box);
    }
    calls.push_back({serial, copy != nullptr, copy ? *copy : Copy{}, static_cast<uint32_t>(first), count, firstIndex,
                     indexCount, static_cast<uint32_t>(at), box});
  }

  // Whether b meets what run j's calls cover.
  bool Covers(size_t j, const Box& b) const {
    if (!runs[j].box.Meets(b)) return false;
    const std::vector<Box>& boxes = runBoxes[j];
    return boxes.empty() || std::any_of(boxes.begin(), boxes.end(), [&](const Box& x) { return x.Meets(b); });
  }

  // Lays the calls out run by run, in their recorded order within a run, with triangles cut to
  // `clip` (the target, in target pixels): on GL a call with one vertex outside it takes the
  // clipping path for all its triangles, at twice their cost.
  void Order(const Box& clip) {
    if (ordered && orderedFor.x0 == clip.x0 && orderedFor.y0 == clip.y0 && orderedFor.x1 == clip.x1 &&
        orderedFor.y1 == clip.y1)
      return;
    ordered = true;
    orderedFor = clip;
    outVertices.clear();
    outIndices.clear();
    static std::vector<uint32_t> next, head;  // calls of a run as a list, in recorded order
    head.assign(runs.size(), UINT32_MAX);
    next.assign(calls.size(), UINT32_MAX);
    for (size_t k = calls.size(); k-- > 0;) {
      next[k] = head[calls[k].run];
      head[calls[k].run] = static_cast<uint32_t>(k);
    }
    for (size_t j = 0; j < runs.size(); ++j) {
      Run& run = runs[j];
      run.firstVertex = static_cast<uint32_t>(outVertices.size());
      run.firstIndex = static_cast<uint32_t>(outIndices.size());
      const int base = static_cast<int>(run.firstVertex);
      for (uint32_t k = head[j]; k != UINT32_MAX; k = next[k]) {
        const Call& c = calls[k];
        const SDL_Vertex* vs = vertices.data() + c.firstVertex;
        const int* is = indices.data() + c.firstIndex;
        if (c.box.Inside(clip)) {
          const int offset = static_cast<int>(outVertices.size()) - base;
          outVertices.insert(outVertices.end(), vs, vs + c.vertexCount);
          for (uint32_t i = 0; i < c.indexCount; ++i) outIndices.push_back(is[i] + offset);
          continue;
        }
        if (!c.box.Meets(clip)) continue;
        // Vertices inside are kept as they are (and shared); a triangle reaching outside is cut.
        const int offset = static_cast<int>(outVertices.size()) - base;
        outVertices.insert(outVertices.end(), vs, vs + c.vertexCount);
        auto inside = [&](const SDL_Vertex& v) {
          return v.position.x >= clip.x0 && v.position.x <= clip.x1 && v.position.y >= clip.y0 &&
                 v.position.y <= clip.y1;
        };
        for (uint32_t i = 0; i + 2 < c.indexCount; i += 3) {
          const SDL_Vertex &a = vs[is[i]], &b = vs[is[i + 1]], &d = vs[is[i + 2]];
          if (inside(a) && inside(b) && inside(d)) {
            outIndices.insert(outIndices.end(), {is[i] + offset, is[i + 1] + offset, is[i + 2] + offset});
            continue;
          }
          const float x0 = std::min({a.position.x, b.position.x, d.position.x});
          const float x1 = std::max({a.position.x, b.position.x, d.position.x});
          const float y0 = std::min({a.position.y, b.position.y, d.position.y});
          const float y1 = std::max({a.position.y, b.position.y, d.position.y});
          if (x1 < clip.x0 || x0 > clip.x1 || y1 < clip.y0 || y0 > clip.y1) continue;
          AppendClipped(a, b, d, clip, outVertices, outIndices, base);
        }
      }
      run.vertexCount = static_cast<uint32_t>(outVertices.size()) - run.firstVertex;
      run.indexCount = static_cast<uint32_t>(outIndices.size()) - run.firstIndex;
    }
  }
};

namespace {
// The serial of calls on whichever page (no texture has it).
constexpr uint64_t kAnyPage = UINT64_MAX;

// Whether r filters triangles (the software renderer samples them at the nearest texel).
bool Filters(SDL_Renderer* r) {
  static SDL_Renderer* last = nullptr;
  static bool filters = false;
  if (r != last) {
    SDL_RendererInfo info{};
    last = r;
    filters = SDL_GetRendererInfo(r, &info) == 0 && !(info.flags & SDL_RENDERER_SOFTWARE);
  }
  return filters;
}

// Appends verts mapped to the target, tinted; nothing when a point is not finite.
bool AppendTargetVertices(const DrawContext& dc, const std::vector<Vertex2D>& verts,
                                 std::vector<SDL_Vertex>& out) {
  const size_t first = out.size();
  out.resize(first + verts.size());
  SDL_Vertex* sv = out.data() + first;
  for (size_t i = 0; i < verts.size(); ++i) {
    const Vec2 p = dc.ToTarget(dc.transform.Apply(verts[i].pos));
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
      out.resize(first);
      return false;
    }
    sv[i].position = {p.x, p.y};
    sv[i].color = ToSdl(verts[i].color * dc.tint);
    sv[i].tex_coord = {verts[i].uv.x, verts[i].uv.y};
  }
  return true;
}
}  // namespace

void DrawContext::DrawTriangles(const TexturePtr& tex, const std::vector<Vertex2D>& verts,
                                const std::vector<int>& indices) {
  if (!r_ || verts.empty()) return;
  SDL_Texture* t = tex ? tex->Get(r_) : nullptr;
  if (tex && !t) return;
  // Straight into the frame's record when there is one.
  DrawRecord* rec = DrawRecord::recording();
  static std::vector<SDL_Vertex> scratch;
  std::vector<SDL_Vertex>& out = rec ? rec->d_->vertices : scratch;
  if (!rec) out.clear();
  const size_t first = out.size();
  if (!AppendTargetVertices(*this, verts, out)) return;
  SDL_Vertex* sv = out.data() + first;
  // Only a lone quad: pieces of a tiled quad share edges, which copies (rounded on their own)
  // would overlap or miss, showing seams; triangles share them exactly.
  Copy copy;
  // Copies matter only where triangles are not filtered: elsewhere a recorded copy joins the
  // triangles around it anyway.
  const bool isCopy = t && verts.size() == 4 && (!rec || !Filters(r_)) && IsQuadList(indices, verts.size()) &&
                      CopyQuad(*tex, sv, &copy);
  const bool shared = tex && tex->shared();
  if (shared) {
    // Into the picture's place on its page; beyond its edges is its neighbours, so clamp first.
    const Vec2 o = tex->uvOffset(), k = tex->uvScale();
    for (size_t i = 0; i < verts.size(); ++i)
      sv[i].tex_coord = {o.x + Clamp01(sv[i].tex_coord.x) * k.x, o.y + Clamp01(sv[i].tex_coord.y) * k.y};
    if (isCopy) {
      copy.src.x += static_cast<int>(std::lround(o.x * atlas::kPageSize));
      copy.src.y += static_cast<int>(std::lround(o.y * atlas::kPageSize));
    }
  } else if (!t) {
    // Solid triangles sample the white block of any page, so they can join a page's call.
    for (size_t i = 0; i < verts.size(); ++i) sv[i].tex_coord = {atlas::kWhiteUv, atlas::kWhiteUv};
  }
  if (rec) {
    rec->d_->Add(r_, tex ? tex->serial() : 0, t, shared, isCopy ? &copy : nullptr, first, indices);
    return;
  }
  if (isCopy) {
    IssueCopy(r_, t, copy);
    return;
  }
  SDL_RenderGeometry(r_, t, sv, static_cast<int>(verts.size()), indices.empty() ? nullptr : indices.data(),
                     static_cast<int>(indices.size()));
}

void DrawContext::DrawOnPage(const std::vector<Vertex2D>& verts, const std::vector<int>& indices) {
  DrawRecord* rec = DrawRecord::recording();
  SDL_Texture* page = atlas::AnyPage(r_);
  if (!rec || !page || verts.empty()) return;
  std::vector<SDL_Vertex>& out = rec->d_->vertices;
  const size_t first = out.size();
  if (!AppendTargetVertices(*this, verts, out)) return;
  rec->d_->Add(r_, kAnyPage, page, true, nullptr, first, indices, true);
}

// ---------------------------------------------------------------- DrawRecord

namespace {
DrawRecord* g_recording = nullptr;
void NextBandFrame();

bool SameCopy(const Copy& a, const Copy& b) {
  return a.src.x == b.src.x && a.src.y == b.src.y && a.src.w == b.src.w && a.src.h == b.src.h &&
         a.dst.x == b.dst.x && a.dst.y == b.dst.y && a.dst.w == b.dst.w && a.dst.h == b.dst.h &&
         a.angle == b.angle && a.flip == b.flip && a.mod.r == b.mod.r && a.mod.g == b.mod.g &&
         a.mod.b == b.mod.b && a.mod.a == b.mod.a;
}
}  // namespace

DrawRecord::DrawRecord() : d_(std::make_unique<Data>()) {}
DrawRecord::~DrawRecord() {
  if (g_recording == this) g_recording = nullptr;
}

void DrawRecord::Begin() {
  NextBandFrame();
  d_->calls.clear();
  d_->runs.clear();
  d_->vertices.clear();
  d_->indices.clear();
  d_->ordered = false;
  g_recording = this;
}

void DrawRecord::End() {
  if (g_recording == this) g_recording = nullptr;
}

DrawRecord* DrawRecord::recording() { return g_recording; }

size_t DrawRecord::callCount() const { return d_->calls.size(); }

bool DrawRecord::SameAs(const DrawRecord& o) const {
  const Data &a = *d_, &b = *o.d_;
  if (!(background == o.background) || a.calls.size() != b.calls.size() || a.vertices.size() != b.vertices.size() ||
      a.indices.size() != b.indices.size())
    return false;
  for (size_t i = 0; i < a.calls.size(); ++i) {
    const Data::Call &x = a.calls[i], &y = b.calls[i];
    if (x.serial != y.serial || x.copy != y.copy || x.vertexCount != y.vertexCount || x.indexCount != y.indexCount ||
        (x.copy && !SameCopy(x.c, y.c)))
      return false;
  }
  // SDL_Vertex is floats and bytes without padding; recorded floats are finite.
  return std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(SDL_Vertex)) == 0 &&
         std::memcmp(a.indices.data(), b.indices.data(), a.indices.size() * sizeof(int)) == 0;
}

size_t DrawRecord::Replay(SDL_Renderer* r) const {
  auto b8 = [](float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255)); };
  // The background by clearing when the canvas fills the target (a rectangle costs a draw
  // call); else black bars around it.
  SDL_Rect vp{0, 0, 0, 0};
  SDL_RenderGetViewport(r, &vp);
  float sx = 1, sy = 1;
  SDL_RenderGetScale(r, &sx, &sy);
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(r, &ow, &oh);
  const bool fills = vp.x == 0 && vp.y == 0 && static_cast<float>(vp.w) * sx >= static_cast<float>(ow) - 1 &&
                     static_cast<float>(vp.h) * sy >= static_cast<float>(oh) - 1;
  const Uint8 br = b8(background.r), bg = b8(background.g), bb = b8(background.b);
  SDL_SetRenderDrawColor(r, fills ? br : 0, fills ? bg : 0, fills ? bb : 0, 255);
  SDL_RenderClear(r);
  if (!fills) {
    SDL_SetRenderDrawColor(r, br, bg, bb, 255);
    SDL_FRect full{0, 0, kCanvasWidth, kCanvasHeight};
    SDL_RenderFillRectF(r, &full);
  }
  // The target in target pixels: the logical canvas on a window, the canvas picture's size over
  // its scale on the picture.
  int lw = 0, lh = 0;
  SDL_RenderGetLogicalSize(r, &lw, &lh);
  const float cw = lw > 0 ? static_cast<float>(lw) : static_cast<float>(vp.w);
  const float ch = lh > 0 ? static_cast<float>(lh) : static_cast<float>(vp.h);
  d_->Order({0, 0, cw, ch});
  for (const Data::Run& run : d_->runs) {
    const SDL_Vertex* vs = d_->outVertices.data() + run.firstVertex;
    const int* is = d_->outIndices.data() + run.firstIndex;
    if (run.copy) {
      IssueCopy(r, run.texture, run.c);
      continue;
    }
    if (run.indexCount == 0) continue;
    SDL_RenderGeometry(r, run.texture, vs, static_cast<int>(run.vertexCount), is, static_cast<int>(run.indexCount));
  }
  return d_->runs.size();
}

void DrawContext::DrawTexture(const TexturePtr& tex, Vec2 centre, Vec2 size, float rotationDeg, Color color,
                              bool flipX, bool flipY) {
  Affine2D m = Affine2D::TRS(centre, rotationDeg, {1, 1});
  Vec2 h = size * 0.5f;
  float u0 = flipX ? 1.f : 0.f, u1 = 1 - u0, v0 = flipY ? 1.f : 0.f, v1 = 1 - v0;
  static std::vector<Vertex2D> v(4);  // kept from call to call (main thread only)
  static const std::vector<int> idx = {0, 1, 2, 0, 2, 3};
  v[0] = {m.Apply({-h.x, h.y}), color, {u0, v0}};
  v[1] = {m.Apply({h.x, h.y}), color, {u1, v0}};
  v[2] = {m.Apply({h.x, -h.y}), color, {u1, v1}};
  v[3] = {m.Apply({-h.x, -h.y}), color, {u0, v1}};
  DrawTriangles(tex, v, idx);
}

void DrawContext::DrawPolyline(const std::vector<Vec2>& points, float width, Color color, int capVertices,
                               int cornerVertices) {
  DrawBand(points, width, width, color, color, capVertices, cornerVertices);
}

namespace {
// Bands of the last two recorded frames by what they were made of (main thread only).
struct Band {
  std::vector<float> key;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  uint64_t frame = 0;
};
struct Bands {
  std::vector<Band> pool;
  std::vector<size_t> unused;
  std::unordered_map<uint64_t, size_t> byHash;
  uint64_t frame = 0;
};
Bands& KeptBands() {
  static auto* b = new Bands();
  return *b;
}
// A new frame: bands not drawn in the last one go.
void NextBandFrame() {
  Bands& b = KeptBands();
  ++b.frame;
  for (auto it = b.byHash.begin(); it != b.byHash.end();) {
    if (b.pool[it->second].frame + 1 < b.frame) {
      b.unused.push_back(it->second);
      it = b.byHash.erase(it);
    } else {
      ++it;
    }
  }
}
long g_bandsBuilt = 0;

uint64_t HashOf(const std::vector<float>& key) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a over the bytes
  const auto* p = reinterpret_cast<const unsigned char*>(key.data());
  for (size_t i = 0, n = key.size() * sizeof(float); i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}
}  // namespace

long DrawContext::bandsBuilt() { return g_bandsBuilt; }

void DrawContext::DrawBand(const std::vector<Vec2>& points, float startWidth, float endWidth, Color startColor,
                           Color endColor, int capVertices, int cornerVertices) {
  static std::vector<Vertex2D> v;  // kept from call to call (main thread only)
  static std::vector<int> idx;
  DrawRecord* rec = DrawRecord::recording();
  if (!rec || !r_) {
    v.clear();
    idx.clear();
    TessellatePolyline(points, startWidth, endWidth, startColor, endColor, capVertices, cornerVertices, pixelSize_, v,
                       idx);
    DrawTriangles(nullptr, v, idx);
    return;
  }
  // On a renderer that filters triangles, a band at least two pixels across, about as wide at
  // both ends, with round ends, fades its edges through a ramp of a page: a third of the
  // triangles of a fringe.
  int ramp = -1;
  if (capVertices > 0 && pixelSize_ > 0 && Filters(r_)) {
    const float lo = std::min(startWidth, endWidth), hi = std::max(startWidth, endWidth);
    if (hi <= lo * 1.25f) ramp = atlas::RampFor((lo + hi) * 0.5f / pixelSize_ + 1);
    if (ramp >= 0 && !atlas::AnyPage(r_)) ramp = -1;
  }
  // Everything the vertices depend on, down to the pass's mapping to the target.
  static std::vector<float> key;
  key.clear();
  for (float f : {static_cast<float>(ramp), startWidth, endWidth, startColor.r, startColor.g, startColor.b, startColor.a, endColor.r, endColor.g,
                  endColor.b, endColor.a, static_cast<float>(capVertices), static_cast<float>(cornerVertices),
                  pixelSize_, transform.a, transform.b, transform.c, transform.d, transform.tx, transform.ty, tint.r,
                  tint.g, tint.b, tint.a, origin_.x, origin_.y, unitsToPx_})
    key.push_back(f);
  for (Vec2 p : points) {
    key.push_back(p.x);
    key.push_back(p.y);
  }
  Bands& bands = KeptBands();
  const uint64_t h = HashOf(key);
  auto found = bands.byHash.find(h);
  DrawRecord::Data& d = *rec->d_;
  if (found != bands.byHash.end()) {
    Band& b = bands.pool[found->second];
    if (b.key == key) {
      b.frame = bands.frame;
      if (b.vertices.empty()) return;
      const size_t first = d.vertices.size();
      d.vertices.insert(d.vertices.end(), b.vertices.begin(), b.vertices.end());
      if (ramp >= 0)
        d.Add(r_, kAnyPage, atlas::AnyPage(r_), true, nullptr, first, b.indices, true);
      else
        d.Add(r_, 0, nullptr, false, nullptr, first, b.indices);
      return;
    }
  }
  ++g_bandsBuilt;
  v.clear();
  idx.clear();
  TessellatePolyline(points, startWidth, endWidth, startColor, endColor, capVertices, cornerVertices, pixelSize_, v,
                     idx, ramp);
  const size_t first = d.vertices.size();
  if (ramp >= 0)
    DrawOnPage(v, idx);
  else
    DrawTriangles(nullptr, v, idx);
  size_t slot;
  if (found != bands.byHash.end()) {
    slot = found->second;
  } else {
    if (bands.unused.empty()) {
      bands.pool.emplace_back();
      bands.unused.push_back(bands.pool.size() - 1);
    }
    slot = bands.unused.back();
    bands.unused.pop_back();
    bands.byHash[h] = slot;
  }
  Band& b = bands.pool[slot];
  b.key = key;
  b.frame = bands.frame;
  b.vertices.assign(d.vertices.begin() + static_cast<std::ptrdiff_t>(first), d.vertices.end());
  b.indices = idx;
}

void DrawContext::FillCircle(Vec2 centre, float radius, Color color, int segments) {
  if (radius <= 0) return;
  if (segments <= 0) {
    float px = radius / std::max(pixelSize_, 1e-6f);
    segments = std::clamp(static_cast<int>(px * 0.8f), 12, 96);
  }
  float core = std::max(0.f, radius - pixelSize_ * 0.5f), outer = radius + pixelSize_ * 0.5f;
  static std::vector<Vertex2D> v;  // kept from call to call (main thread only)
  static std::vector<int> idx;
  v.clear();
  idx.clear();
  v.push_back({centre, color, {}});
  for (int i = 0; i < segments; ++i) {
    float a = i * 2 * kPi / segments;
    Vec2 d{std::cos(a), std::sin(a)};
    v.push_back({centre + d * core, color, {}});
    v.push_back({centre + d * outer, color.WithAlpha(0), {}});
  }
  for (int i = 0; i < segments; ++i) {
    int a = 1 + 2 * i, b = 1 + 2 * ((i + 1) % segments);
    idx.insert(idx.end(), {0, a, b, a, a + 1, b + 1, a, b + 1, b});
  }
  DrawTriangles(nullptr, v, idx);
}

// ---------------------------------------------------------------- polyline tessellation

namespace {
// Segments for an arc of `angle` radians and radius r (pass units) whose chords stay within a
// quarter of an output pixel (`pixel` pass units) of it, at most `most`: as round as the
// requested count is at full size, with fewer vertices where the arc is small on screen.
int ArcSegments(int most, float angle, float r, float pixel) {
  if (most <= 1 || pixel <= 0) return most;
  const float rPx = r / pixel;
  if (!(rPx > 0.25f)) return 1;
  const float step = 2 * std::acos(1 - 0.25f / rPx);
  return std::clamp(static_cast<int>(std::ceil(std::abs(angle) / step - 1e-3f)), 1, most);
}

Vec2 Perp(Vec2 d) { return {-d.y, d.x}; }
float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
bool Finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }
}  // namespace

void TessellatePolyline(const std::vector<Vec2>& points, float startWidth, float endWidth, Color startColor,
                        Color endColor, int capVertices, int cornerVertices, float feather,
                        std::vector<Vertex2D>& verts, std::vector<int>& indices, int ramp) {
  // Work lists kept from call to call (main thread only): a frame tessellates dozens of bands.
  static std::vector<Vec2> p, dir, centres, en;
  static std::vector<float> along, halfs;
  static std::vector<Color> colours;
  static std::vector<std::vector<int>> L, R;
  static std::vector<int> startCap, endCap, outer, loop, outerIdx;
  p.clear();
  for (Vec2 q : points)
    if (Finite(q) && (p.empty() || (q - p.back()).SqrMagnitude() > 1e-12f)) p.push_back(q);
  if (p.size() < 2) return;
  size_t n = p.size();
  feather = std::max(0.f, feather);
  capVertices = std::clamp(capVertices, 0, 64);
  cornerVertices = std::clamp(cornerVertices, 0, 64);
  const bool ramped = ramp >= 0 && capVertices > 0 && feather > 0;
  const bool discs = ramped && ramp < atlas::kDiscs;  // round ends from the ramp's half disc

  along.assign(n, 0);
  for (size_t i = 1; i < n; ++i) along[i] = along[i - 1] + Vec2::Distance(p[i - 1], p[i]);
  float total = along.back();
  dir.resize(n - 1);
  for (size_t i = 0; i + 1 < n; ++i) dir[i] = (p[i + 1] - p[i]).Normalized();

  const int base = static_cast<int>(verts.size());
  auto push = [&](Vec2 pos, Color c) {
    verts.push_back({pos, c, {0.5f, 0.5f}});
    return static_cast<int>(verts.size()) - 1;
  };
  auto tri = [&](int a, int b, int c) {
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
  };

  if (L.size() < n) {
    L.resize(n);
    R.resize(n);
  }
  for (size_t i = 0; i < n; ++i) {
    L[i].clear();
    R[i].clear();
  }
  startCap.clear();  // interior arc vertices, in outline order
  endCap.clear();
  centres.resize(n);
  colours.resize(n);
  halfs.resize(n);
  for (size_t i = 0; i < n; ++i) {
    float t = total > 0 ? along[i] / total : 0;
    float w = std::max(0.f, startWidth + (endWidth - startWidth) * t);
    Color c = Color::Lerp(startColor, endColor, t);
    // A band thinner than the fringe fades instead of shrinking below a pixel.
    if (feather > 0 && w < feather) c.a *= w / feather;
    float h = ramped ? w * 0.5f + feather * 0.5f : std::max(0.f, w * 0.5f - feather * 0.5f);
    centres[i] = p[i];
    colours[i] = c;
    halfs[i] = h;
    if (i == 0 || i == n - 1) {
      Vec2 nrm = Perp(i == 0 ? dir[0] : dir[n - 2]);
      L[i].push_back(push(p[i] + nrm * h, c));
      R[i].push_back(push(p[i] - nrm * h, c));
      continue;
    }
    Vec2 d0 = dir[i - 1], d1 = dir[i], n0 = Perp(d0), n1 = Perp(d1);
    float cr = Cross(d0, d1), dt = Vec2::Dot(d0, d1);
    if (std::abs(cr) < 1e-5f && dt > 0) {
      Vec2 m = (n0 + n1).Normalized();
      L[i].push_back(push(p[i] + m * h, c));
      R[i].push_back(push(p[i] - m * h, c));
      continue;
    }
    bool left = cr >= 0;             // turning left: the left side is the inner one
    float sIn = left ? 1.f : -1.f;
    Vec2 msum = n0 + n1;
    float mlen = msum.Magnitude();
    Vec2 innerPt = p[i];
    float limit = 4 * h;
    if (mlen > 1e-4f) {
      Vec2 m = msum / mlen;
      float len = std::min(h / std::max(Vec2::Dot(m, n0), 1e-4f), limit);
      innerPt = p[i] + m * (sIn * len);
    }
    int inner = push(innerPt, c);
    outer.clear();
    Vec2 a0 = n0 * -sIn, a1 = n1 * -sIn;
    if (cornerVertices > 0) {
      float ang0 = std::atan2(a0.y, a0.x), ang1 = std::atan2(a1.y, a1.x);
      float delta = ang1 - ang0;
      while (delta > kPi) delta -= 2 * kPi;
      while (delta < -kPi) delta += 2 * kPi;
      const int k = ArcSegments(cornerVertices + 1, delta, h, feather);
      for (int j = 0; j <= k; ++j) {
        float a = ang0 + delta * j / k;
        outer.push_back(push(p[i] + Vec2{std::cos(a), std::sin(a)} * h, c));
      }
    } else if (mlen > 1e-4f && h / std::max(Vec2::Dot(msum / mlen, n0), 1e-4f) <= limit) {
      Vec2 m = msum / mlen;
      outer.push_back(push(p[i] - m * (sIn * h / Vec2::Dot(m, n0)), c));
    } else {  // too sharp to mitre: bevel
      outer.push_back(push(p[i] + a0 * h, c));
      outer.push_back(push(p[i] + a1 * h, c));
    }
    if (left) {
      L[i].push_back(inner);
      R[i] = outer;
    } else {
      L[i] = outer;
      R[i].push_back(inner);
    }
  }
  // A ramped band's caps fan from their centres, which also split the body's end edges (a
  // T-junction there would leave seams); u is 0 on the left, 1 on the right.
  int cs = -1, ce = -1;
  if (ramped) {
    for (size_t i = 0; i < n; ++i) {
      for (int k : L[i]) verts[static_cast<size_t>(k)].uv.x = 0;
      for (int k : R[i]) verts[static_cast<size_t>(k)].uv.x = 1;
    }
    if (!discs) {
      cs = push(centres[0], colours[0]);
      ce = push(centres[n - 1], colours[n - 1]);
    }
  }
  // Body: quads between consecutive points, fans inside the joins.
  for (size_t i = 0; i < n; ++i) {
    if (i > 0) {
      int lp = L[i - 1].back(), rp = R[i - 1].back(), lc = L[i].front(), rc = R[i].front();
      if (cs >= 0 && i == 1) {  // lp, cs, rp, rc, [ce,] lc around, fanned from cs
        tri(cs, rp, rc);
        if (n == 2) {
          tri(cs, rc, ce);
          tri(cs, ce, lc);
        } else {
          tri(cs, rc, lc);
        }
        tri(cs, lc, lp);
      } else if (cs >= 0 && i == n - 1) {  // lp, rp, rc, ce, lc around, fanned from ce
        tri(ce, lc, lp);
        tri(ce, lp, rp);
        tri(ce, rp, rc);
      } else {
        tri(lp, rp, rc);
        tri(lp, rc, lc);
      }
    }
    for (size_t k = 0; k + 1 < L[i].size(); ++k) tri(R[i][0], L[i][k], L[i][k + 1]);
    for (size_t k = 0; k + 1 < R[i].size(); ++k) tri(L[i][0], R[i][k + 1], R[i][k]);
  }
  // Round caps: half discs fanned from one corner of the end, so no vertex sits in the middle of
  // the body's end edge (a T-junction there leaves seams that show through translucent lines).
  if (discs) {
    const float v = atlas::RampV(ramp);
    for (size_t k = static_cast<size_t>(base); k < verts.size(); ++k) verts[k].uv = {atlas::RampU(verts[k].uv.x), v};
    // Each end a rectangle beyond its end edge, showing the half disc: no arc of vertices.
    auto end = [&](int left, int right, Vec2 out, float h) {
      const Vertex2D a = verts[static_cast<size_t>(left)], b = verts[static_cast<size_t>(right)];
      const int first = static_cast<int>(verts.size());
      const Vec2 corners[4] = {a.pos, b.pos, b.pos + out * h, a.pos + out * h};
      const float us[4] = {0, 1, 1, 0}, vs[4] = {1, 1, 0, 0};
      for (int k = 0; k < 4; ++k) {
        Vec2 uv;
        atlas::DiscUv(ramp, us[k], vs[k], uv.x, uv.y);
        verts.push_back({corners[k], k == 1 || k == 2 ? b.color : a.color, uv});
      }
      tri(first, first + 1, first + 2);
      tri(first, first + 2, first + 3);
    };
    end(L[0].front(), R[0].front(), -dir[0], halfs[0]);
    end(L[n - 1].back(), R[n - 1].back(), dir[n - 2], halfs[n - 1]);
    return;
  }
  if (capVertices > 0) {
    auto cap = [&](size_t i, Vec2 from, std::vector<int>& out) {
      float a0 = std::atan2(from.y, from.x);
      // At least two segments: one would be a flat end.
      const int k = std::max(2, ArcSegments(capVertices + 1, kPi, halfs[i], feather));
      for (int j = 1; j < k; ++j) {
        float a = a0 - kPi * j / k;  // clockwise
        out.push_back(push(centres[i] + Vec2{std::cos(a), std::sin(a)} * halfs[i], colours[i]));
      }
    };
    auto fan = [&](int first, const std::vector<int>& arc, int last) {
      if (arc.empty()) return;
      int prev = arc[0];
      for (size_t k = 1; k < arc.size(); ++k) {
        tri(first, prev, arc[k]);
        prev = arc[k];
      }
      tri(first, prev, last);
    };
    // Start: from the right side round the back to the left side.
    cap(0, -Perp(dir[0]), startCap);
    // End: from the left side round the front to the right side.
    cap(n - 1, Perp(dir[n - 2]), endCap);
    if (!ramped) {
      fan(R[0].front(), startCap, L[0].front());
      fan(L[n - 1].back(), endCap, R[n - 1].back());
    } else {
      // Round the rim u is 0 (the ramp is the same at both ends), so the right corners come
      // again with it.
      auto rim = [&](int centre, int from, const std::vector<int>& arc, int to) {
        int prev = from;
        for (int k : arc) {
          tri(centre, prev, k);
          prev = k;
        }
        tri(centre, prev, to);
      };
      const Vertex2D r0 = verts[static_cast<size_t>(R[0].front())], r1 = verts[static_cast<size_t>(R[n - 1].back())];
      const int r0u = push(r0.pos, r0.color), r1u = push(r1.pos, r1.color);
      for (int k : startCap) verts[static_cast<size_t>(k)].uv.x = 0;
      for (int k : endCap) verts[static_cast<size_t>(k)].uv.x = 0;
      verts[static_cast<size_t>(r0u)].uv.x = verts[static_cast<size_t>(r1u)].uv.x = 0;
      rim(cs, r0u, startCap, L[0].front());
      rim(ce, L[n - 1].back(), endCap, r1u);
      const float v = atlas::RampV(ramp);
      for (size_t k = static_cast<size_t>(base); k < verts.size(); ++k) verts[k].uv = {atlas::RampU(verts[k].uv.x), v};
      return;
    }
  }
  if (feather <= 0) return;

  // Fringe: the outline loop (left side forward, end cap, right side back, start cap), pushed
  // out by `feather` and faded to transparent.
  loop.clear();
  for (size_t i = 0; i < n; ++i) loop.insert(loop.end(), L[i].begin(), L[i].end());
  loop.insert(loop.end(), endCap.begin(), endCap.end());
  for (size_t i = n; i-- > 0;) loop.insert(loop.end(), R[i].rbegin(), R[i].rend());
  // The start cap was built from the right side towards the left: that is loop order already.
  loop.insert(loop.end(), startCap.begin(), startCap.end());
  size_t m = loop.size();
  en.resize(m);  // outward normal of edge j -> j+1
  Vec2 last{0, 0};
  for (size_t j = 0; j < m; ++j) {
    Vec2 e = verts[static_cast<size_t>(loop[(j + 1) % m])].pos - verts[static_cast<size_t>(loop[j])].pos;
    if (e.SqrMagnitude() > 1e-14f) last = Perp(e.Normalized());
    en[j] = last;
  }
  for (size_t j = 0; j < m; ++j)
    if (en[j].SqrMagnitude() == 0) en[j] = last;  // leading zero-length edges
  outerIdx.resize(m);
  for (size_t j = 0; j < m; ++j) {
    Vec2 a = en[(j + m - 1) % m], b = en[j];
    Vec2 dm = (a + b) * 0.5f;
    float d2 = dm.SqrMagnitude();
    dm = d2 > 1e-6f ? dm * std::min(1.f / d2, 4.f) : b;
    const Vertex2D& v = verts[static_cast<size_t>(loop[j])];
    outerIdx[j] = push(v.pos + dm * feather, v.color.WithAlpha(0));
  }
  for (size_t j = 0; j < m; ++j) {
    size_t k = (j + 1) % m;
    tri(loop[j], loop[k], outerIdx[k]);
    tri(loop[j], outerIdx[k], outerIdx[j]);
  }
  (void)base;
}

// ---------------------------------------------------------------- Camera

Camera::Camera() { ComponentRegistry<Camera>::Add(this); }
Camera::~Camera() { ComponentRegistry<Camera>::Remove(this); }

Camera* Camera::main() {
  for (Camera* c : ComponentRegistry<Camera>::All())
    if (c->enabled() && c->node() && !c->IsDestroying() && c->node()->activeInHierarchy()) return c;
  return nullptr;
}

Vec2 Camera::WorldToScreenPoint(Vec2 world) const {
  Vec2 cam = node()->position().xy();
  return (world - cam) * CanvasUnitsPerWorldUnit();
}

Vec2 Camera::ScreenToWorldPoint(Vec2 canvas) const {
  Vec2 cam = node()->position().xy();
  return cam + canvas / CanvasUnitsPerWorldUnit();
}

// ---------------------------------------------------------------- renderables

namespace {
uint64_t g_creation = 0;
}

WorldRenderable::WorldRenderable() : creationIndex_(++g_creation) { ComponentRegistry<WorldRenderable>::Add(this); }
WorldRenderable::~WorldRenderable() { ComponentRegistry<WorldRenderable>::Remove(this); }

Vec2 Sprite::EffectiveSize() const {
  if (drawMode == SpriteDrawMode::Tiled) return drawSize;
  if (size.x != 0 || size.y != 0) return size;
  return sprite ? sprite->worldSize() : Vec2{0, 0};
}

// The renderer clamps texture coordinates, so repeats are separate quads.
void AppendWrappedQuad(const Affine2D& m, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                       float v1, Color c, std::vector<Vertex2D>& v, std::vector<int>& idx) {
  auto splits = [](float a, float b, std::vector<float>& s) {
    s.assign(1, a);
    if (b > a)
      for (float k = std::floor(a) + 1; k < b; k += 1) s.push_back(k);
    s.push_back(b);
  };
  if (u1 - u0 > 256 || v1 - v0 > 256) return;  // absurd repeat counts
  static std::vector<float> us, vs;  // kept from call to call (main thread only)
  splits(std::min(u0, u1), std::max(u0, u1), us);
  splits(std::min(v0, v1), std::max(v0, v1), vs);
  bool fu = u1 < u0, fv = v1 < v0;
  for (size_t i = 0; i + 1 < us.size(); ++i)
    for (size_t j = 0; j + 1 < vs.size(); ++j) {
      float ua = us[i], ub = us[i + 1], va = vs[j], vb = vs[j + 1];
      if (ub - ua < 1e-6f || vb - va < 1e-6f) continue;
      float tile = std::floor((ua + ub) * 0.5f), tilev = std::floor((va + vb) * 0.5f);
      auto mapX = [&](float u) {
        float t = (u - std::min(u0, u1)) / std::max(std::abs(u1 - u0), 1e-9f);
        return fu ? x1 + (x0 - x1) * t : x0 + (x1 - x0) * t;
      };
      auto mapY = [&](float vv) {
        float t = (vv - std::min(v0, v1)) / std::max(std::abs(v1 - v0), 1e-9f);
        return fv ? y0 + (y1 - y0) * t : y1 + (y0 - y1) * t;
      };
      float xa = mapX(ua), xb = mapX(ub), ya = mapY(va), yb = mapY(vb);
      int b = static_cast<int>(v.size());
      v.push_back({m.Apply({xa, ya}), c, {ua - tile, va - tilev}});
      v.push_back({m.Apply({xb, ya}), c, {ub - tile, va - tilev}});
      v.push_back({m.Apply({xb, yb}), c, {ub - tile, vb - tilev}});
      v.push_back({m.Apply({xa, yb}), c, {ua - tile, vb - tilev}});
      idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
}

void Sprite::Draw(DrawContext& ctx) {
  if (!sprite || color.a <= 0) return;
  Vec2 s = EffectiveSize();
  if (s.x == 0 || s.y == 0) return;
  Affine2D m = WorldAffine(node());
  static std::vector<Vertex2D> v;  // kept from call to call (main thread only)
  static std::vector<int> idx;
  v.clear();
  idx.clear();
  float reps_u = 1, reps_v = 1;
  if (drawMode == SpriteDrawMode::Tiled) {
    Vec2 nat = sprite->worldSize();
    reps_u = nat.x > 0 ? s.x / nat.x : 1;
    reps_v = nat.y > 0 ? s.y / nat.y : 1;
  }
  float u0 = flipX ? reps_u : 0, u1 = flipX ? 0 : reps_u;
  float v0 = flipY ? reps_v : 0, v1 = flipY ? 0 : reps_v;
  AppendWrappedQuad(m, -s.x / 2, -s.y / 2, s.x / 2, s.y / 2, u0, v0, u1, v1, color, v, idx);
  ctx.DrawTriangles(sprite, v, idx);
}

void LineRenderer::SetPositionCount(int n) {
  n = std::max(0, n);
  Vec3 fill = positions_.empty() ? Vec3{} : positions_.back();
  positions_.resize(static_cast<size_t>(n), fill);
}

void LineRenderer::SetPosition(int i, Vec3 p) {
  if (i >= 0 && i < positionCount()) positions_[static_cast<size_t>(i)] = p;
}

Vec3 LineRenderer::GetPosition(int i) const {
  return i >= 0 && i < positionCount() ? positions_[static_cast<size_t>(i)] : Vec3{};
}

void LineRenderer::SetPositions(const std::vector<Vec3>& pts) { positions_ = pts; }

void LineRenderer::SetPositions(const std::vector<Vec2>& pts) {
  positions_.clear();
  for (Vec2 p : pts) positions_.push_back(p);
}

std::vector<Vec2> LineRenderer::WorldPoints() const {
  std::vector<Vec2> out;
  out.reserve(positions_.size());
  if (useWorldSpace) {
    for (const Vec3& p : positions_) out.push_back(p.xy());
  } else {
    Affine2D m = WorldAffine(node());
    for (const Vec3& p : positions_) out.push_back(m.Apply(p.xy()));
  }
  return out;
}

void LineRenderer::Draw(DrawContext& ctx) {
  if (positions_.size() < 2 || color.a <= 0) return;
  ctx.DrawBand(WorldPoints(), startWidth * widthMultiplier, endWidth * widthMultiplier, startColor * color,
               endColor * color, numCapVertices, numCornerVertices);
}

// ---------------------------------------------------------------- ParticleEffect

namespace {
TexturePtr SoftDot() {
  static TexturePtr dot = [] {
    Image32 img(64, 64);
    img.FillCircle({32, 32}, 30, Fill::Radial({32, 32}, 30, Color::White(), Color::White().WithAlpha(0.55f)));
    return img.ToTexture(64);
  }();
  return dot;
}
}  // namespace

void ParticleEffect::Awake() {
  rng_.Seed(seed ? seed : 1);
  if (playOnAwake) Play();
}

void ParticleEffect::Play() {
  playing_ = true;
  sinceEmit_ = 0;
  Emit();
}

void ParticleEffect::Stop() {
  playing_ = false;
  particles_.clear();
}

void ParticleEffect::Emit() {
  Vec2 origin = node()->position().xy();
  for (int i = 0; i < count; ++i) {
    float a = (direction + (rng_.Value() - 0.5f) * spread) * kDeg2Rad;
    float sp = speedMin + (speedMax - speedMin) * rng_.Value();
    Particle pt;
    pt.pos = origin;
    pt.vel = Vec2{std::cos(a), std::sin(a)} * sp;
    pt.life = std::max(0.01f, lifetime * (0.75f + 0.25f * rng_.Value()));
    pt.rot = rng_.Value() * 360;
    particles_.push_back(pt);
  }
}

void ParticleEffect::Update() {
  float dt = Time::deltaTime;
  for (auto& p : particles_) {
    p.age += dt;
    p.vel.y -= gravity * dt;
    p.pos += p.vel * dt;
  }
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](auto& p) { return p.age >= p.life; }),
                   particles_.end());
  if (playing_) {
    sinceEmit_ += dt;
    if (loop && sinceEmit_ >= lifetime) {
      sinceEmit_ = 0;
      Emit();
    } else if (!loop && particles_.empty()) {
      playing_ = false;
    }
  }
}

void ParticleEffect::Draw(DrawContext& ctx) {
  TexturePtr tex = texture ? texture : SoftDot();
  for (auto& p : particles_) {
    float t = Clamp01(p.age / p.life);
    float s = startSize + (endSize - startSize) * t;
    if (s <= 0) continue;
    ctx.DrawTexture(tex, p.pos, {s, s}, p.rot, Color::Lerp(startColor, endColor, t));
  }
}

}  // namespace wk
