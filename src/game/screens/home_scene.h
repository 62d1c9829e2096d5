// The picture in the middle of the home screen: four cats of different lengths dozing on a
// cushion and a fish bowl beside them, driven by one skeleton animation whose tracks 0-4 play
// "long", "short", "medium", "very long" and "water" (one cat or the bowl each).
#pragma once
#include "engine/math.h"

namespace wk {
class Node;
class SkeletonAnimation;
}  // namespace wk

namespace whiskers {

/// Builds the scene under `parent` centred at `pos`; returns its skeleton (tracks not started).
wk::SkeletonAnimation* BuildHomeScene(wk::Node* parent, wk::Vec2 pos);
/// Queues the painting of the scene's pictures (wk::Warmup), so its build paints nothing.
void QueueHomeSceneArt();

}  // namespace whiskers
