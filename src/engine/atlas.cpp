/*
 * Packs small pictures into shared textures, kept per renderer in one map. Add finds room through
 * each page's ShelfPacker, makes a new page when none has any, and uploads the picture with a
 * border; Remove widens the Place by that border again to free the same rectangle. A page starts
 * with a fixed block of white, ramps and half discs, and RampU, RampV and DiscUv compute
 * coordinates from the same constants FixedBlock draws with. Textures are destroyed by hand, so
 * DropAll must run before its renderer is destroyed. The map has no lock.
 */
#include "engine/atlas.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace wk {

// ---------------------------------------------------------------- ShelfPacker

std::optional<TexelRect> ShelfPacker::Alloc(int w, int h) {
  if (w <= 0 || h <= 0 || w > size_ || h > size_) return std::nullopt;
  // Takes the leftmost span wide enough and cuts w off its left end. It looks at width alone, so
  // the shelf passed in must be at least h tall; spare height under the rectangle goes unused.
  auto take = [&](Shelf& s) -> std::optional<TexelRect> {
    for (size_t i = 0; i < s.free.size(); ++i) {
      Span& sp = s.free[i];
      if (sp.w < w) continue;
      TexelRect r{sp.x, s.y, w, h};
      sp.x += w;
      sp.w -= w;
      if (sp.w == 0) s.free.erase(s.free.begin() + static_cast<std::ptrdiff_t>(i));
      ++s.used;
      ++count_;
      return r;
    }
    return std::nullopt;
  };
  auto roomIn = [&](const Shelf& s) {
    return std::any_of(s.free.begin(), s.free.end(), [&](const Span& sp) { return sp.w >= w; });
  };
  // The lowest shelf it fits that wastes little height; else a new one; else any that takes it.
  Shelf* best = nullptr;
  // For h = 40 the slack is 10, so shelves 40 to 50 tall qualify; for h = 8 it is 4, so 8 to 12.
  const int slack = std::max(4, h / 4);
  for (Shelf& s : shelves_)
    if (s.h >= h && s.h - h <= slack && roomIn(s) && (!best || s.h < best->h)) best = &s;
  if (best) return take(*best);
  if (top_ + h <= size_) {
    shelves_.push_back({top_, h, 0, {{0, size_}}});
    top_ += h;
    return take(shelves_.back());
  }
  for (Shelf& s : shelves_)
    if (s.h >= h && roomIn(s) && (!best || s.h < best->h)) best = &s;
  if (best) return take(*best);
  return std::nullopt;
}

// r must be exactly what Alloc returned: the shelf is found by its top, which no two shelves
// share, and x and w go back as a span.
void ShelfPacker::Free(const TexelRect& r) {
  auto it = std::find_if(shelves_.begin(), shelves_.end(), [&](const Shelf& s) { return s.y == r.y; });
  if (it == shelves_.end() || it->used == 0) return;
  auto& spans = it->free;
  auto at = std::lower_bound(spans.begin(), spans.end(), r.x, [](const Span& s, int x) { return s.x < x; });
  at = spans.insert(at, {r.x, r.w});
  // Joining touching spans keeps room usable for wider rectangles: {10, 5} before {15, 20} becomes
  // {10, 25}. The next span is merged first, so the previous one then absorbs both.
  if (auto next = std::next(at); next != spans.end() && at->x + at->w == next->x) {
    at->w += next->w;
    spans.erase(next);
  }
  if (at != spans.begin()) {
    auto prev = std::prev(at);
    if (prev->x + prev->w == at->x) {
      prev->w += at->w;
      spans.erase(at);
    }
  }
  --it->used;
  --count_;
  // Empty shelves go from the bottom up, as top_ marks where the next one starts. An empty shelf
  // above a used one stays, with its height fixed.
  while (!shelves_.empty() && shelves_.back().used == 0) {
    top_ = shelves_.back().y;
    shelves_.pop_back();
  }
}

// ---------------------------------------------------------------- pages

namespace atlas {
namespace {

constexpr int kBorder = 1;
constexpr int kWhite = 4;  // the white block's side
// The ramps: kRamps of kRampRows rows each, kRampLength texels long, right of the white block.
constexpr int kRampLength = 512;
constexpr int kRampRows = 3;  // sampled in the middle one, so filtering never meets a neighbour
// Band width (fringe included, output pixels) that ramp k is made for.
float RampWidth(int k) { return std::exp2(1 + 0.5f * static_cast<float>(k)); }
// The half discs, side by side below the ramps, each with a border of its edge texels: a texel
// to an output pixel at the width they are made for, or finer.
constexpr int kDiscTop = kRamps * kRampRows;
int DiscW(int k) { return std::max(16, 2 * static_cast<int>(std::ceil(RampWidth(k) / 2))); }
int DiscH(int k) { return DiscW(k) / 2; }
int DiscX(int k) {
  int x = 0;
  for (int j = 0; j < k; ++j) x += DiscW(j) + 2;
  return x;
}
constexpr int kDiscRows = 34;  // the tallest disc and its border
constexpr int kFixedW = kWhite + kRampLength, kFixedH = kDiscTop + kDiscRows;
static_assert(kFixedH >= kWhite);

// The white block and the ramps, as every page starts.
std::vector<uint8_t> FixedBlock() {
  std::vector<uint8_t> px(static_cast<size_t>(kFixedW) * kFixedH * 4, 0);
  for (int y = 0; y < kFixedH; ++y)
    for (int x = 0; x < kFixedW; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * kFixedW + x) * 4];
      p[0] = p[1] = p[2] = 255;
      if (x < kWhite) {
        p[3] = y < kWhite ? 255 : 0;
        continue;
      }
      if (y >= kDiscTop) continue;
      const float u = static_cast<float>(x - kWhite) / (kRampLength - 1);
      // On ramp 14, 256 pixels wide, the second texel is 256 / 511 = 0.50 pixels in, giving alpha
      // 128; the third is past 1 and gives 255.
      const float in = std::min(u, 1 - u) * RampWidth(y / kRampRows);  // pixels from the edge
      p[3] = static_cast<uint8_t>(std::lround(std::clamp(in, 0.f, 1.f) * 255));
    }
  for (int k = 0; k < kDiscs; ++k) {
    const int w = DiscW(k), h = DiscH(k), x0 = DiscX(k);
    const float g = RampWidth(k), sx = g / static_cast<float>(w), sy = g / 2 / static_cast<float>(h);
    for (int y = 0; y < h + 2; ++y)
      for (int x = 0; x < w + 2; ++x) {
        // The clamps make the border copy the nearest disc texel. cx and cy are pixels from the
        // middle of the flat side, which lies at the bottom, so alpha fades towards the round rim
        // and not towards that side.
        const float cx = (static_cast<float>(std::clamp(x - 1, 0, w - 1)) + 0.5f - static_cast<float>(w) / 2) * sx;
        const float cy = (static_cast<float>(h) - (static_cast<float>(std::clamp(y - 1, 0, h - 1)) + 0.5f)) * sy;
        const float in = g / 2 - std::hypot(cx, cy);
        uint8_t* p = &px[(static_cast<size_t>(kDiscTop + y) * kFixedW + static_cast<size_t>(x0 + x)) * 4];
        p[0] = p[1] = p[2] = 255;
        p[3] = static_cast<uint8_t>(std::lround(std::clamp(in, 0.f, 1.f) * 255));
      }
  }
  return px;
}

struct Page {
  SDL_Texture* texture;
  ShelfPacker packer;
};
struct Pages {
  bool enabled = false;
  std::vector<Page> pages;
};
bool g_onSoftware = false;

std::unordered_map<SDL_Renderer*, Pages>& All() {
  static auto* m = new std::unordered_map<SDL_Renderer*, Pages>();
  return *m;
}

// Decides enabled once, at first sight of a renderer; one whose info cannot be read counts as
// software.
Pages& Of(SDL_Renderer* r) {
  auto [it, made] = All().try_emplace(r);
  if (made) {
    SDL_RendererInfo info{};
    const bool software = SDL_GetRendererInfo(r, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE);
    it->second.enabled = !software || g_onSoftware;
  }
  return it->second;
}

Page* NewPage(SDL_Renderer* r, Pages& ps) {
  SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kPageSize, kPageSize);
  if (!t) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  // On this new packer the fixed block lands at (0, 0). It is never freed, so a page's count is 1
  // when it has no pictures.
  Page p{t, ShelfPacker(kPageSize)};
  // The white block and the ramps come first, so they sit at the same place on every page.
  p.packer.Alloc(kFixedW, kFixedH);
  const std::vector<uint8_t> fixed = FixedBlock();
  const SDL_Rect wr{0, 0, kFixedW, kFixedH};
  if (SDL_UpdateTexture(t, &wr, fixed.data(), kFixedW * 4) != 0) {
    SDL_DestroyTexture(t);
    return nullptr;
  }
  ps.pages.push_back(std::move(p));
  return &ps.pages.back();
}

}  // namespace

bool Enabled(SDL_Renderer* r) { return r && Of(r).enabled; }

int RampFor(float px) {
  // Written as a negated test so that NaN gets -1 too. For px = 8, 2 * (3 - 1) = 4, and
  // RampWidth(4) is 8; widths above 256 get the last ramp.
  if (!(px >= 2)) return -1;
  return std::clamp(static_cast<int>(std::lround(2 * (std::log2(px) - 1))), 0, kRamps - 1);
}

float RampU(float u) {
  // Runs from the centre of the first ramp texel, 4.5, to that of the last, 515.5, so filtering
  // does not reach the white block.
  return (kWhite + 0.5f + std::clamp(u, 0.f, 1.f) * (kRampLength - 1)) / kPageSize;
}

float RampV(int ramp) {
  // Ramp 4 gives 4 * 3 + 1.5 = 13.5, the centre of its middle row.
  return (static_cast<float>(std::clamp(ramp, 0, kRamps - 1) * kRampRows) + kRampRows * 0.5f) / kPageSize;
}

void DiscUv(int ramp, float u, float v, float& tu, float& tv) {
  const int k = std::clamp(ramp, 0, kDiscs - 1);
  tu = (static_cast<float>(DiscX(k) + 1) + std::clamp(u, 0.f, 1.f) * static_cast<float>(DiscW(k))) / kPageSize;
  tv = (static_cast<float>(kDiscTop + 1) + std::clamp(v, 0.f, 1.f) * static_cast<float>(DiscH(k))) / kPageSize;
}

// The texture belongs to the page list and can go when Remove empties its page, so do not keep the
// pointer across a Remove.
SDL_Texture* AnyPage(SDL_Renderer* r) {
  if (!r) return nullptr;
  Pages& ps = Of(r);
  if (!ps.enabled) return nullptr;
  if (ps.pages.empty() && !NewPage(r, ps)) return nullptr;
  return ps.pages.front().texture;
}

// Renderers with pages keep their entry and setting, since dropping it would lose textures that
// pictures still use.
void SetOnSoftware(bool on) {
  g_onSoftware = on;
  // Renderers met before decide again.
  for (auto it = All().begin(); it != All().end();)
    it = it->second.pages.empty() ? All().erase(it) : std::next(it);
}

bool Fits(int w, int h) {
  // Allows pictures up to 1022 wide and 256 tall. A new page has 1024 - 79 = 945 rows below the
  // fixed block, so the bordered 258 fit.
  return w > 0 && h > 0 && w + 2 * kBorder <= kPageSize && h + 2 * kBorder <= 256 + 2 * kBorder;
}

std::optional<Place> Add(SDL_Renderer* r, int w, int h, const uint8_t* rgba) {
  if (!r || !rgba || !Fits(w, h)) return std::nullopt;
  Pages& ps = Of(r);
  if (!ps.enabled) return std::nullopt;
  const int pw = w + 2 * kBorder, ph = h + 2 * kBorder;
  Page* page = nullptr;
  std::optional<TexelRect> room;
  for (Page& p : ps.pages)
    if ((room = p.packer.Alloc(pw, ph))) {
      page = &p;
      break;
    }
  if (!page) {
    page = NewPage(r, ps);
    if (!page || !(room = page->packer.Alloc(pw, ph))) return std::nullopt;
  }
  // The picture with its edge texels repeated once around it.
  std::vector<uint8_t> px(static_cast<size_t>(pw) * ph * 4);
  for (int y = 0; y < ph; ++y) {
    const int sy = std::clamp(y - kBorder, 0, h - 1);
    for (int x = 0; x < pw; ++x) {
      const int sx = std::clamp(x - kBorder, 0, w - 1);
      std::copy_n(rgba + (static_cast<size_t>(sy) * w + sx) * 4, 4, &px[(static_cast<size_t>(y) * pw + x) * 4]);
    }
  }
  SDL_Rect dst{room->x, room->y, pw, ph};
  // The rectangle goes back on failure, or the room would stay taken with no Place to free it by.
  if (SDL_UpdateTexture(page->texture, &dst, px.data(), pw * 4) != 0) {
    page->packer.Free(*room);
    return std::nullopt;
  }
  return Place{page->texture, {room->x + kBorder, room->y + kBorder, w, h}};
}

void Remove(SDL_Renderer* r, const Place& p) {
  auto found = All().find(r);
  if (found == All().end()) return;
  auto& pages = found->second.pages;
  for (size_t i = 0; i < pages.size(); ++i) {
    if (pages[i].texture != p.page) continue;
    pages[i].packer.Free({p.at.x - kBorder, p.at.y - kBorder, p.at.w + 2 * kBorder, p.at.h + 2 * kBorder});
    if (pages[i].packer.count() == 1) {  // only the white block and the ramps left
      SDL_DestroyTexture(pages[i].texture);
      pages.erase(pages.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return;
  }
}

// A static texture cannot be read directly, so the page is drawn onto a target of the same size
// and read from there.
std::vector<uint8_t> ReadPage(SDL_Renderer* r, SDL_Texture* page) {
  std::vector<uint8_t> px;
  if (!r || !page || !SDL_RenderTargetSupported(r)) return px;
  SDL_Texture* target = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, kPageSize, kPageSize);
  if (!target) return px;
  SDL_Texture* previous = SDL_GetRenderTarget(r);
  if (SDL_SetRenderTarget(r, target) == 0) {
    px.resize(static_cast<size_t>(kPageSize) * kPageSize * 4);
    // Without blending the alpha is copied as stored, not mixed with the target's contents. The
    // mode NewPage set comes back below.
    SDL_SetTextureBlendMode(page, SDL_BLENDMODE_NONE);
    if (SDL_RenderCopy(r, page, nullptr, nullptr) != 0 ||
        SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), kPageSize * 4) != 0)
      px.clear();
    SDL_SetTextureBlendMode(page, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(r, previous);
  }
  SDL_DestroyTexture(target);
  return px;
}

void DropAll(SDL_Renderer* r) {
  auto found = All().find(r);
  if (found == All().end()) return;
  for (Page& p : found->second.pages) SDL_DestroyTexture(p.texture);
  // The enabled choice goes too, so the next Add or Enabled asks the renderer again.
  All().erase(found);
}

int PageCount(SDL_Renderer* r) {
  auto found = All().find(r);
  return found == All().end() ? 0 : static_cast<int>(found->second.pages.size());
}

}  // namespace atlas
}  // namespace wk
