// 2D colliders that receive taps: a box and a polyline with a radius, tested against world points.
// Free of SDL.
#pragma once
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace wk {

/// Base of the tap targets in the world. `enabled()` / SetEnabled switch it.
class Collider2D : public Component {
 public:
  /// Offset of the shape in the node's local space.
  Vec2 offset{0, 0};
  /// True if the world point is inside the shape, with the node's position, rotation and scale.
  virtual bool OverlapPoint(Vec2 world) const = 0;
  uint64_t creationIndex() const { return creationIndex_; }
  ~Collider2D() override;

 protected:
  Collider2D();

 private:
  uint64_t creationIndex_;
};

/// An axis-aligned box in the node's local space (so it turns and scales with the node).
class BoxCollider2D : public Collider2D {
 public:
  Vec2 size{1, 1};
  bool OverlapPoint(Vec2 world) const override;
};

/// A polyline in the node's local space, thickened by edgeRadius: a point hits when it is within
/// edgeRadius (local units, scaled by the node's largest scale) of any segment, or of the single
/// point when there is only one.
class EdgeCollider2D : public Collider2D {
 public:
  float edgeRadius = 0;
  const std::vector<Vec2>& points() const { return points_; }
  int pointCount() const { return static_cast<int>(points_.size()); }
  void SetPoints(const std::vector<Vec2>& pts) { points_ = pts; }
  void Reset() { points_.clear(); }
  bool OverlapPoint(Vec2 world) const override;

 private:
  std::vector<Vec2> points_;
};

}  // namespace wk
