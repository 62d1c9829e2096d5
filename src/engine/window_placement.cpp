/*
 * Computes client rectangles from usable areas and frame sizes, without keeping any state.
 * PlaceWindow returns a saved rectangle that already fits, otherwise shrinks and shifts it, and
 * hands over to FirstWindowRect when there is no usable one. Fitting is judged on the outer
 * rectangle, frame included, but results are client rectangles.
 */
#include "engine/window_placement.h"

#include <algorithm>
#include <cmath>

namespace wk {
namespace {

WindowRect Outer(const WindowRect& client, const WindowFrame& f) {
  return {client.x - f.left, client.y - f.top, client.w + f.left + f.right, client.h + f.top + f.bottom};
}

bool Contains(const WindowRect& area, const WindowRect& r) {
  return r.x >= area.x && r.y >= area.y && r.x + r.w <= area.x + area.w && r.y + r.h <= area.y + area.h;
}

long long Overlap(const WindowRect& a, const WindowRect& b) {
  const long long w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
  const long long h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
  // Both sides are tested because two negative ones would multiply to a positive area; areas that
  // merely touch give 0.
  return w > 0 && h > 0 ? w * h : 0;
}

// The client position that puts the frame inside the area, as near `want` as it can be.
int ClampInto(int want, int size, int areaStart, int areaSize, int before, int after) {
  const int lo = areaStart + before;
  const int hi = areaStart + areaSize - after - size;
  // When the window is too big for the area, std::clamp would get reversed bounds; the left or top
  // edge wins instead.
  return hi < lo ? lo : std::clamp(want, lo, hi);
}

}  // namespace

WindowRect FirstWindowRect(const WindowRect& usable, const WindowFrame& frame) {
  const int availW = usable.w - frame.left - frame.right;
  const int availH = usable.h - frame.top - frame.bottom;
  // For 1280 x 770 with a frame of 4, 4, 36, 4: 730 * 0.9 / 16 gives 41 steps, so 369 x 656 at
  // 455, 73.
  int steps = static_cast<int>(std::floor(static_cast<float>(availH) * kFirstWindowShare / 16));
  steps = std::min({steps, availW / 9, 1920 / 16});
  steps = std::max(steps, 1);
  WindowRect r{0, 0, 9 * steps, 16 * steps};
  r.x = usable.x + (usable.w - (r.w + frame.left + frame.right)) / 2 + frame.left;
  r.y = usable.y + (usable.h - (r.h + frame.top + frame.bottom)) / 2 + frame.top;
  return r;
}

WindowRect PlaceWindow(const std::optional<WindowRect>& saved, const std::vector<WindowRect>& usable,
                       const WindowFrame& frame) {
  const WindowRect primary = usable.empty() ? WindowRect{0, 0, 1280, 800} : usable.front();
  if (!saved || saved->w <= 0 || saved->h <= 0) return FirstWindowRect(primary, frame);
  WindowRect r = *saved;
  r.w = std::max(r.w, kMinWindowW);
  r.h = std::max(r.h, kMinWindowH);
  const WindowRect outer = Outer(r, frame);
  for (const WindowRect& area : usable)
    if (Contains(area, outer)) return r;

  WindowRect area = primary;
  long long best = 0;
  // The strict comparison keeps the earlier area on a tie, and the primary when nothing overlaps.
  for (const WindowRect& a : usable)
    if (long long o = Overlap(a, outer); o > best) best = o, area = a;

  const int availW = std::max(1, area.w - frame.left - frame.right);
  const int availH = std::max(1, area.h - frame.top - frame.bottom);
  if (r.w > availW || r.h > availH) {
    // Shrunk as a whole, so the player's window keeps its shape.
    const double scale = std::min(static_cast<double>(availW) / r.w, static_cast<double>(availH) / r.h);
    // With 1272 x 730 available, a saved 800 x 1460 scales by 0.5 to 400 x 730.
    r.w = std::max(1, static_cast<int>(r.w * scale));
    r.h = std::max(1, static_cast<int>(r.h * scale));
  }
  // Scaling can push a side below the minimum: 200 x 1460 becomes 100 x 730, then 180 x 730.
  r.w = std::max(r.w, std::min(kMinWindowW, availW));
  r.h = std::max(r.h, std::min(kMinWindowH, availH));
  r.x = ClampInto(r.x, r.w, area.x, area.w, frame.left, frame.right);
  r.y = ClampInto(r.y, r.h, area.y, area.h, frame.top, frame.bottom);
  return r;
}

}  // namespace wk
