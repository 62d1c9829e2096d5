/*
 * Builds the home picture as a tree of images and bends it each frame from the playing animations.
 * BuildHomeScene makes the skeleton, sets the length of each animation, fills the HomeScene
 * component with the nodes that move, and installs a drawer. From then on Update asks the skeleton
 * to draw, and the drawer hands the track times to Pose, which turns them into positions, scales
 * and faces. The names in the cat table, the durations and Pose have to agree, since they are what
 * ties a track to its cat or to the bowl.
 */
#include "game/screens/home_scene.h"

#include <array>
#include <cmath>
#include <string>

#include "engine/paint.h"
#include "engine/skeleton.h"
#include "engine/ui.h"
#include "engine/warmup.h"
#include "game/cat/cat_art.h"
#include "game/screens/screen_art.h"
#include "game/screens/widgets.h"

namespace whiskers {

namespace {

constexpr float kTwoPi = 2 * wk::kPi;
// Band pictures are painted at 96 px per cell; the scene draws them smaller.
constexpr float kBandScale = screen_art::kLyingBandShown;

// The first five fields come from the table below; BuildHomeScene fills the rest for the scene it
// builds.
struct LyingCat {
  const char* animation;
  int colour;
  int cells;
  wk::Vec2 pos;  // centre of the band
  // The eyes shut for 0.05 of a play from here: 0.7 of the 2.6 second "long" is 1.82 s to 1.95 s.
  // Above 0.95 the blink would be cut off by the loop.
  float blinkAt;  // 0..1 of a play
  wk::Node* root = nullptr;
  wk::Image* band = nullptr;
  wk::Image* head = nullptr;
  wk::Node* tail = nullptr;
  wk::Vec2 bandSize;
};

// Both the warm-up and the build read this table, so a changed colour or length reaches the two
// together.
const std::array<LyingCat, 4> kLyingCats{{
    {"very long", 5, 6, {-40, 30}, 0.3f},
    {"long", 1, 4, {-170, -70}, 0.7f},
    {"medium", 8, 3, {200, -60}, 0.5f},
    {"short", 3, 2, {20, -150}, 0.9f},
}};

class HomeScene : public wk::Component {
 public:
  wk::SkeletonAnimation* skeleton = nullptr;
  // A copy, because the build writes node pointers into it while the table stays constant.
  std::array<LyingCat, 4> cats = kLyingCats;
  wk::Node* fish = nullptr;
  wk::Node* water = nullptr;
  wk::Node* bubble = nullptr;

  void Update() override {
    if (skeleton) skeleton->Draw();
  }

  void Pose(const wk::SkeletonPose& pose) {
    for (const wk::SkeletonTrackPose& t : pose.tracks) {
      // The phase within one play: 6.5 s into a 2.6 s animation is 2.5 plays, so 0.5. A zero
      // duration gives 0 instead of a division by zero.
      const float u = t.duration > 0 ? std::fmod(t.time / t.duration, 1.0f) : 0;
      if (t.animation == "water") {
        PoseWater(u);
        continue;
      }
      for (LyingCat& c : cats)
        if (t.animation == c.animation) PoseCat(c, u);
    }
  }

 private:
  // Each sine makes a whole number of turns per play, so the last pose meets the first without a
  // jump.
  static void PoseCat(LyingCat& c, float u) {
    const float w = std::sin(kTwoPi * u);
    c.band->node()->localScale = {1, 1 + 0.04f * w};
    const bool blink = u > c.blinkAt && u < c.blinkAt + 0.05f;
    c.head->sprite = CatArt::Shared().Of(c.colour).head[static_cast<size_t>(blink ? CatFace::Blink : CatFace::Normal)];
    // The resting point repeats the head position in BuildHomeScene; change both together.
    c.head->node()->localPosition = {c.bandSize.x / 2 - 10, 30 + 4 * w, 0};
    c.head->node()->localRotation = 4 * std::sin(kTwoPi * u + 1);
    c.tail->localRotation = 55 + 18 * std::sin(2 * kTwoPi * u);
  }

  void PoseWater(float u) {
    const float w = std::sin(kTwoPi * u);
    // One swing across for two up and down draws a figure of eight.
    fish->localPosition = {46 * w, -10 + 6 * std::sin(2 * kTwoPi * u), 0};
    // The fish turns at each end of its swim.
    fish->localScale = {std::cos(kTwoPi * u) >= 0 ? 1.0f : -1.0f, 1};
    water->localScale = {1 + 0.02f * std::sin(2 * kTwoPi * u), 1};
    // Two bubbles rise per play: u = 0.75 gives b = 0.5, half way up at y = 25 with alpha 0.4.
    // Alpha reaches zero at the top, which hides the jump back down.
    const float b = std::fmod(u * 2, 1.0f);
    bubble->localPosition = {20 + 6 * std::sin(kTwoPi * b * 2), -20 + 90 * b, 0};
    bubble->GetComponent<wk::Image>()->color = wk::Color::RGB(0xFFFFFF, 0.8f * (1 - b));
  }
};

}  // namespace

void QueueHomeSceneArt() {
  for (const LyingCat& c : kLyingCats) {
    // The job runs later from the queue, so it carries its own two numbers.
    const int colour = c.colour, cells = c.cells;
    wk::Warmup::Add([colour, cells] { screen_art::LyingBand(colour, cells); });
  }
}

wk::SkeletonAnimation* BuildHomeScene(wk::Node* parent, wk::Vec2 pos) {
  wk::Node* n = ui::MakeRect(parent, "uiHomeAnim", pos, {1000, 700});
  auto* skel = n->AddComponent<wk::SkeletonAnimation>();
  skel->SetDurations({{"long", 2.6f}, {"short", 1.9f}, {"medium", 2.3f}, {"very long", 3.1f}, {"water", 4.0f}});
  auto* scene = n->AddComponent<HomeScene>();
  scene->skeleton = skel;

  // Later siblings cover earlier ones: cushion first, each tail before its band and head, the
  // bowl's glass last.
  ui::MakeImage(n, "cushion", {-10, -120}, {960, 320}, screen_art::Cushion());
  for (LyingCat& c : scene->cats) {
    wk::TexturePtr band = screen_art::LyingBand(c.colour, c.cells);
    c.bandSize = band->worldSize() * (wk::kPaintPixelsPerUnit * kBandScale);
    c.root = ui::MakeRect(n, std::string("cat ") + c.animation, c.pos, c.bandSize);
    wk::Image* tail = ui::MakeImage(c.root, "tail", {-c.bandSize.x / 2 + 16, 6}, {58, 88},
                                    CatArt::Shared().Of(c.colour).tail);
    // A pivot near one end makes the tail swing from its root rather than spin about its middle.
    tail->node()->GetComponent<wk::UIRect>()->pivot = {0.5f, 0.03f};
    c.tail = tail->node();
    c.band = ui::MakeImage(c.root, "band", {0, 0}, c.bandSize, band);
    c.head = ui::MakeImage(c.root, "head", {c.bandSize.x / 2 - 10, 30}, {118, 118},
                            CatArt::Shared().Of(c.colour).head[static_cast<size_t>(CatFace::Normal)]);
  }

  wk::Node* bowl = ui::MakeRect(n, "bowl", {390, 190}, {240, 240});
  scene->water = ui::MakeImage(bowl, "water", {0, -46}, {204, 140}, screen_art::BowlWater())->node();
  scene->water->GetComponent<wk::UIRect>()->pivot = {0.5f, 0.85f};
  scene->water->localPosition = {0, 30, 0};
  scene->fish = ui::MakeImage(bowl, "fish", {0, -10}, {70, 44}, screen_art::Fish())->node();
  scene->bubble = ui::MakeImage(bowl, "bubble", {20, -20}, {18, 18}, ui::DiscTexture(wk::Color::RGB(0xFFFFFF)))->node();
  ui::MakeImage(bowl, "glass", {0, 0}, {240, 240}, screen_art::BowlGlass());

  // Installed last, since Pose uses the node pointers unchecked.
  skel->drawer = [scene](const wk::SkeletonPose& pose, wk::Node*) { scene->Pose(pose); };
  return skel;
}

}  // namespace whiskers
