// A sitting cat on the canvas, driven by a skeleton animation: the skeleton holds the animation,
// skin and colour, and its drawer poses the cat's pictures (tail, body with paws, head with its
// face) every frame. Used by the curtain, the start-up screen and the story.
//
//   CatPuppet* cat = CatPuppet::Create(panel, "cat", {0, 80}, 320, "cat3");
//   cat->skeleton->SetAnimation(0, "happy", true);
//
// Skins are "cat1" to "cat9" (the board's nine colours). Animations: "idle" (breathing, a slow
// tail and a blink), "happy" (hops with a big smile), "run" (quick bobbing, tail up), "sleepy"
// (eyes shut, slow breathing).
#pragma once
#include <string>

#include "engine/math.h"
#include "engine/object.h"

namespace wk {
class Image;
class SkeletonAnimation;
struct SkeletonPose;
}  // namespace wk

namespace whiskers {

class CatPuppet : public wk::Component {
 public:
  wk::SkeletonAnimation* skeleton = nullptr;

  /// A cat `height` canvas units tall with its feet at `pos` (relative to parent), playing
  /// "idle" in a loop.
  static CatPuppet* Create(wk::Node* parent, const std::string& name, wk::Vec2 pos, float height,
                           const std::string& skin);
  /// Colour of a skin name ("cat4" -> 4); 1 when it names none.
  static int ColourOfSkin(const std::string& skin);

  /// Poses the pictures from the skeleton's current pose.
  void Update() override;
  /// What the skeleton's drawer does: places head, body and tail for `pose`.
  void Pose(const wk::SkeletonPose& pose);

 private:
  wk::Node* root_ = nullptr;
  wk::Image* head_ = nullptr;
  wk::Image* body_ = nullptr;
  wk::Image* tail_ = nullptr;
  wk::Image* shadow_ = nullptr;
  float height_ = 300;
  int colour_ = 0;
  float phase_ = 0;
};

}  // namespace whiskers
