/*
 * Builds a cat from five nodes (a pose root with shadow, tail, body and head pictures) and moves
 * them by formula instead of by bones. Update asks the skeleton to draw, the skeleton calls the
 * drawer set in Create, and that calls Pose with the current animation, time, skin and colour.
 * Pose works in the units of a 300-unit cat and scales the results by height / 300. It computes
 * the whole stance anew from the play position, so apart from the cached colour nothing carries
 * over between frames.
 */
#include "game/screens/ui_cat.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "engine/skeleton.h"
#include "engine/ui.h"
#include "game/cat/cat_art.h"
#include "game/screens/screen_art.h"
#include "game/screens/widgets.h"

namespace whiskers {

namespace {

constexpr float kTwoPi = 2 * wk::kPi;
// Layout of a 300-unit cat, feet at the origin.
constexpr wk::Vec2 kBodySize{170, 180};
constexpr float kHeadSize = 150;
constexpr float kHeadY = 196;
constexpr wk::Vec2 kTailBase{58, 34};
constexpr wk::Vec2 kTailSize{66, 100};

}  // namespace

int CatPuppet::ColourOfSkin(const std::string& skin) {
  // At least one character must follow "cat". atoi gives 0 when no digits follow, so "catx" falls
  // through to 1, and so does "cat12", whose 12 is out of range.
  if (skin.size() > 3 && skin.compare(0, 3, "cat") == 0) {
    const int id = std::atoi(skin.c_str() + 3);
    if (id >= 1 && id <= 9) return id;
  }
  return 1;
}

CatPuppet* CatPuppet::Create(wk::Node* parent, const std::string& name, wk::Vec2 pos, float height,
                             const std::string& skin) {
  wk::Node* n = ui::MakeRect(parent, name, pos, {height, height});
  auto* skel = n->AddComponent<wk::SkeletonAnimation>();
  skel->SetDurations({{"idle", 2.4f}, {"happy", 0.7f}, {"run", 0.44f}, {"sleepy", 3.2f}});
  skel->SetSkin(skin);
  skel->color = wk::Color::White();
  auto* cat = n->AddComponent<CatPuppet>();
  cat->skeleton = skel;
  cat->height_ = height;
  cat->root_ = ui::MakeRect(n, "pose", {0, 0}, {height, height});
  // A height of 320 gives s = 1.067, so the 150-unit head becomes 160 canvas units.
  const float s = height / 300;
  cat->shadow_ = ui::MakeImage(cat->root_, "shadow", {0, 4 * s}, {230 * s, 56 * s}, screen_art::SoftShadow());
  cat->tail_ = ui::MakeImage(cat->root_, "tail", kTailBase * s, kTailSize * s, nullptr);
  // The pivot sits near the bottom edge, so rotating the tail swings it from its base and not
  // around its middle.
  cat->tail_->node()->GetComponent<wk::UIRect>()->pivot = {0.5f, 0.03f};
  cat->body_ = ui::MakeImage(cat->root_, "body", {0, 0}, kBodySize * s, nullptr);
  // With the pivot at the feet, scaling the body for breathing and landing moves its top while the
  // feet stay on the ground.
  cat->body_->node()->GetComponent<wk::UIRect>()->pivot = {0.5f, 0};
  cat->head_ = ui::MakeImage(cat->root_, "head", {0, kHeadY * s}, {kHeadSize * s, kHeadSize * s}, nullptr);
  // Blinks of cats side by side should not happen together.
  cat->phase_ = static_cast<float>(std::hash<std::string>{}(name) % 1000) / 1000.0f;
  skel->drawer = [cat](const wk::SkeletonPose& pose, wk::Node*) { cat->Pose(pose); };
  skel->SetAnimation(0, "idle", true);
  // Body, tail and head were made without pictures; posing once here gives them their sprites
  // before the first Update.
  cat->Pose(skel->pose());
  return cat;
}

void CatPuppet::Update() {
  if (skeleton) skeleton->Draw();
}

void CatPuppet::Pose(const wk::SkeletonPose& pose) {
  const int id = ColourOfSkin(pose.skin);
  // colour_ starts at 0 and ids run from 1 to 9, so the first pose loads the body and tail. Later
  // they change only with the skin.
  if (id != colour_) {
    colour_ = id;
    body_->sprite = screen_art::SittingBody(id);
    tail_->sprite = CatArt::Shared().Of(id).tail;
  }
  const float s = height_ / 300;
  const float d = pose.duration > 0 ? pose.duration : 1;
  // 0..1 of a play; a finished one-shot holds its last frame.
  const float u = pose.loop ? std::fmod(pose.time / d, 1.0f) : std::min(pose.time / d, 1.0f);
  // One full sine per play. It is 0 at both ends, so a loop joins without a jump.
  const float wave = std::sin(kTwoPi * u);

  CatFace face = CatFace::Normal;
  float hop = 0, lean = 0, tailDeg = -32, headBob = 0;
  wk::Vec2 bodyScale{1, 1};
  const std::string& a = pose.animation;
  if (a == "happy") {
    hop = 70 * std::abs(std::sin(wk::kPi * u));
    // 1 on the ground, falling to 0 once the hop reaches 18. At hop 9 it is 0.5, which makes the
    // body 1.05 wide and 0.95 high: a squash on landing.
    const float land = 1 - std::min(1.0f, hop / 18);
    bodyScale = {1 + 0.1f * land, 1 - 0.1f * land};
    // The big smile while in the air; a calm face on the ground.
    face = hop > 12 ? CatFace::Eat : CatFace::Normal;
    tailDeg = -15 + 30 * std::sin(2 * kTwoPi * u);
    headBob = -6 * land;
  } else if (a == "run") {
    // The absolute value turns one sine cycle into two bounces per loop.
    hop = 16 * std::abs(wave);
    lean = -7;
    tailDeg = -62 + 22 * std::sin(kTwoPi * u * 2);
    bodyScale = {1.0f, 1.0f + 0.03f * wave};
    headBob = 4 * wave;
  } else if (a == "sleepy") {
    face = CatFace::Blink;
    bodyScale = {1 + 0.02f * wave, 1 + 0.04f * wave};
    tailDeg = -40 + 5 * wave;
    headBob = -4 + 4 * wave;
  } else {  // idle and anything unknown
    bodyScale = {1, 1 + 0.025f * wave};
    tailDeg = -30 + 14 * wave;
    headBob = 3 * wave;
    // phase_ is below 1, so the blink starts between 0.82 and 0.92 of the loop and ends before
    // 0.98; the loop's end doesn't cut it off.
    const float blinkAt = std::fmod(0.82f + phase_ * 0.1f, 1.0f);
    if (u > blinkAt && u < blinkAt + 0.06f) face = CatFace::Blink;
  }

  head_->sprite = CatArt::Shared().Of(id).head[static_cast<size_t>(face)];
  root_->localPosition = {0, hop * s, 0};
  root_->localRotation = lean;
  body_->node()->localScale = bodyScale;
  // The head is a sibling of the body and doesn't inherit its scale, so its height is multiplied
  // here to keep it on the shoulders. At scale 0.9 and bob -6 it sits at 196 * 0.9 - 6 = 170.4
  // units.
  head_->node()->localPosition = {0, (kHeadY * bodyScale.y + headBob) * s, 0};
  tail_->node()->localRotation = tailDeg;
  // The shadow is a child of the root that hops, so the hop is subtracted again. At hop 70 it sits
  // at -66 under a root at 70, which leaves it at 4, on the ground.
  shadow_->node()->localPosition = {0, (4 - hop) * s, 0};
  // Higher means smaller: hop 16 gives 0.92, and the full 70 of "happy" reaches the limit of 0.65.
  const float shrink = 1 - std::min(0.35f, hop / 200);
  shadow_->node()->localScale = {shrink, shrink};

  // The pictures take the skeleton's full tint; the shadow follows just the alpha, so it fades
  // with the cat but isn't coloured.
  for (wk::Image* img : {head_, body_, tail_}) img->color = pose.color;
  shadow_->color = wk::Color::White().WithAlpha(pose.color.a);
}

}  // namespace whiskers
