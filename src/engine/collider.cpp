/*
 * Tests world points against boxes and thick polylines. Constructing a collider numbers it from a
 * shared counter and registers it; destruction unregisters it. The box test carries the point into
 * node space, while the polyline test carries its points out to world space.
 */
#include "engine/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics.h"
#include "engine/registry.h"

namespace wk {

namespace {
uint64_t g_colliderCreation = 0;

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 ab = b - a;
  float len2 = ab.SqrMagnitude();
  // Clamping keeps the nearest point between a and b; a segment of no length uses a itself.
  float t = len2 > 1e-12f ? Clamp01(Vec2::Dot(p - a, ab) / len2) : 0;
  return Vec2::Distance(p, a + ab * t);
}
}  // namespace

Collider2D::Collider2D() : creationIndex_(++g_colliderCreation) { ComponentRegistry<Collider2D>::Add(this); }
Collider2D::~Collider2D() { ComponentRegistry<Collider2D>::Remove(this); }

bool BoxCollider2D::OverlapPoint(Vec2 world) const {
  Affine2D m = WorldAffine(node());
  // A node scaled to zero on an axis has no inverse, so nothing hits it.
  if (std::abs(m.Determinant()) < 1e-12f) return false;
  Vec2 local = m.Inverse().Apply(world) - offset;
  // Edges count as inside: size.x of 2 accepts local.x from -1 to 1, and so does -2.
  return std::abs(local.x) <= std::abs(size.x) * 0.5f && std::abs(local.y) <= std::abs(size.y) * 0.5f;
}

bool EdgeCollider2D::OverlapPoint(Vec2 world) const {
  if (points_.empty()) return false;
  // In world space, so a rotated or scaled node keeps a round radius around its segments.
  Affine2D m = WorldAffine(node());
  Vec2 s = node()->lossyScale();
  float r = edgeRadius * std::max(std::abs(s.x), std::abs(s.y));
  Vec2 prev = m.Apply(points_[0] + offset);
  if (points_.size() == 1) return Vec2::Distance(world, prev) <= r;
  for (size_t i = 1; i < points_.size(); ++i) {
    Vec2 cur = m.Apply(points_[i] + offset);
    if (SegmentDistance(world, prev, cur) <= r) return true;
    prev = cur;
  }
  return false;
}

}  // namespace wk
