// Skeleton animation stand-in: durations, completion events, queues and the pose handed to the
// drawer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/skeleton.h"
#include "engine/time.h"

namespace wk {
namespace {

// Steps a skeleton component at 60 frames a second and checks when its animations end, loop, queue
// and hand over. The fixture records each completion as "name@frame", so one string shows both
// which animation ended and when. Tests set or queue entries on numbered tracks, run frames and
// compare that log with the current animation and pose. Time is reset before each test, so an
// animation set before the first frame ends in the frame equal to its length in steps.
constexpr float kDt = 1.0f / 60.0f;

class SkeletonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Reset();
    Time::Reset();
    skel = World::Get().CreateNode("cat")->AddComponent<SkeletonAnimation>();
    // This listener hears completions of the whole component; single entries can also carry their
    // own callback.
    skel->onComplete([this](const std::string& a) { done.push_back(a + "@" + std::to_string(Time::frameCount)); });
  }
  void TearDown() override { World::Reset(); }
  static void Run(int frames) {
    for (int i = 0; i < frames; ++i) World::Get().Frame(kDt);
  }
  SkeletonAnimation* skel = nullptr;
  std::vector<std::string> done;  // "name@frame"
};

struct DurationCase {
  const char* name;
  int frames;
};

class SkeletonDurations : public SkeletonTest, public ::testing::WithParamInterface<DurationCase> {};

TEST_P(SkeletonDurations, OncePlayCompletesOnItsLastFrameAndHolds) {
  const auto& c = GetParam();
  skel->SetAnimation(0, c.name, false);
  // Stops one frame short, so the check below fails if the animation completes early.
  Run(c.frames - 1);
  EXPECT_TRUE(done.empty());
  Run(1);
  EXPECT_EQ(done, (std::vector<std::string>{std::string(c.name) + "@" + std::to_string(c.frames)}));
  Run(100);
  // A hundred further frames add no second event, and the finished entry stays current.
  EXPECT_EQ(done.size(), 1u);
  EXPECT_EQ(skel->currentAnimation(), c.name);
  EXPECT_TRUE(skel->GetCurrent()->IsComplete());
  EXPECT_FLOAT_EQ(skel->pose().time, skel->GetCurrent()->duration) << "holds the last pose";
}

// The frame counts are the default lengths in steps of 1/60 s: 24 frames for "eat" is 0.4 s.
INSTANTIATE_TEST_SUITE_P(Defaults, SkeletonDurations,
                         ::testing::Values(DurationCase{"idle", 60}, DurationCase{"run", 30},
                                           DurationCase{"impact", 24}, DurationCase{"eat", 24},
                                           DurationCase{"open", 60}));

TEST_F(SkeletonTest, LoopingAnimationCompletesEveryLoop) {
  skel->SetAnimation(0, "run", true);
  Run(95);
  EXPECT_EQ(done, (std::vector<std::string>{"run@30", "run@60", "run@90"}));
  // Three loops of 30 frames use up 90 of the 95, leaving the pose five steps into the fourth.
  EXPECT_NEAR(skel->pose().time, 5 * kDt, 1e-4);
  EXPECT_TRUE(skel->pose().loop);
}

TEST_F(SkeletonTest, QueuedAnimationFollowsAOncePlay) {
  skel->SetAnimation(0, "impact", false);
  auto idle = skel->AddAnimation(0, "idle", true);
  Run(23);
  EXPECT_EQ(skel->currentAnimation(), "impact");
  // In frame 24 the end of "impact" is reported and "idle" takes over at time zero, with no empty
  // frame between.
  Run(1);
  EXPECT_EQ(skel->currentAnimation(), "idle");
  EXPECT_EQ(skel->GetCurrent(), idle);
  EXPECT_NEAR(skel->trackTime(), 0, 1e-4);
  EXPECT_EQ(done, (std::vector<std::string>{"impact@24"}));
}

TEST_F(SkeletonTest, QueuedAnimationWaitsForTheLoopInProgress) {
  skel->SetAnimation(0, "run", true);
  Run(40);  // into the second loop
  skel->AddAnimation(0, "eat", false);
  // Queued in frame 40, "eat" waits for the second loop to end in frame 60, so "run" is still
  // current in frame 59.
  Run(19);
  EXPECT_EQ(skel->currentAnimation(), "run");
  Run(1);
  EXPECT_EQ(skel->currentAnimation(), "eat");
  Run(24);
  EXPECT_EQ(done, (std::vector<std::string>{"run@30", "run@60", "eat@84"}));
}

TEST_F(SkeletonTest, QueueDelaysAddToTheEnd) {
  skel->SetAnimation(0, "impact", false);
  skel->AddAnimation(0, "idle", true, 0.1f);
  // The 0.4 s of "impact" plus the 0.1 s delay make 0.5 s, so the change falls in frame 30; until
  // then the finished animation stays current.
  Run(29);
  EXPECT_EQ(skel->currentAnimation(), "impact");
  Run(1);
  EXPECT_EQ(skel->currentAnimation(), "idle");

  skel->AddAnimation(3, "eat", false, 0.5f);  // empty track: starts after the delay
  EXPECT_EQ(skel->currentAnimation(3), "eat");
  Run(30);
  // The entry is current from the start, but its time stands still during the 0.5 s delay, frames
  // 31 to 60. Its 24 frames then end in frame 84, before the first "idle" loop would end in frame
  // 90.
  EXPECT_NEAR(skel->trackTime(3), 0, 1e-4);
  Run(24);
  EXPECT_EQ(done.back(), "eat@84");
}

TEST_F(SkeletonTest, SetAnimationReplacesAndDropsTheQueue) {
  skel->SetAnimation(0, "impact", false);
  skel->AddAnimation(0, "eat", false);
  Run(10);
  skel->SetAnimation(0, "run", true);
  Run(60);
  EXPECT_EQ(skel->currentAnimation(), "run");
  // "run" starts in frame 10, so its 30-frame loops end in frames 40 and 70. Neither "impact" nor
  // the queued "eat" appears.
  EXPECT_EQ(done, (std::vector<std::string>{"run@40", "run@70"})) << "the replaced one never completes";
}

TEST_F(SkeletonTest, CompletionCallbackMayStartTheNextAnimation) {
  // The entry replaces itself on its own track while its completion is being handled. Both
  // listeners must still be served: "impact@24" is logged, and "idle" then counts its 60 frames
  // from frame 24.
  skel->SetAnimation(0, "impact", false)->onComplete = [this] { skel->SetAnimation(0, "idle", true); };
  Run(24);
  EXPECT_EQ(skel->currentAnimation(), "idle");
  Run(60);
  EXPECT_EQ(done, (std::vector<std::string>{"impact@24", "idle@84"}));
}

class Starter : public Component {
 public:
  SkeletonAnimation* target = nullptr;
  // Acts in frame 1 only; a later call would restart the animation and move its end.
  void Update() override {
    if (target && Time::frameCount == 1) target->SetAnimation(0, "eat", false);
  }
};

TEST_F(SkeletonTest, AnimationSetDuringAFrameStartsMovingNextFrame) {
  // The starter updates after the skeleton: set in frame 1, first step in frame 2.
  World::Get().CreateNode("s")->AddComponent<Starter>()->target = skel;
  Run(24);
  EXPECT_TRUE(done.empty());
  Run(1);
  EXPECT_EQ(done, (std::vector<std::string>{"eat@25"}));
}

TEST_F(SkeletonTest, DurationsPerInstanceAndTimeScales) {
  auto* other = World::Get().CreateNode("other")->AddComponent<SkeletonAnimation>();
  std::vector<std::string> otherDone;
  other->onComplete([&](const std::string& a) { otherDone.push_back(a + "@" + std::to_string(Time::frameCount)); });
  skel->SetDurations({{"eat", 0.2f}});
  EXPECT_FLOAT_EQ(skel->DurationOf("eat"), 0.2f);
  EXPECT_FLOAT_EQ(other->DurationOf("eat"), 0.4f);
  skel->SetAnimation(0, "eat", false);
  other->SetAnimation(0, "eat", false);
  other->timeScale = 0.5f;
  // The shortened "eat" takes 12 frames on skel. The other skeleton keeps 0.4 s and plays at half
  // speed, which makes 48.
  Run(48);
  EXPECT_EQ(done, (std::vector<std::string>{"eat@12"}));
  EXPECT_EQ(otherDone, (std::vector<std::string>{"eat@48"}));
  auto e = skel->SetAnimation(0, "idle", false);
  // This scale belongs to the one entry, not to the component: one second of "idle" at double
  // speed takes 30 frames, from 48 to 78.
  e->timeScale = 2;
  Run(30);
  EXPECT_EQ(done.back(), "idle@78");
}

TEST_F(SkeletonTest, DrawerGetsThePoseOfEveryTrack) {
  skel->SetSkin("cat3");
  skel->color = Color(1, 0.5f, 0.25f, 0.8f);
  skel->SetAnimation(0, "idle", true);
  skel->SetAnimation(2, "water", true);
  Run(15);
  SkeletonPose seen;
  Node* at = nullptr;
  skel->drawer = [&](const SkeletonPose& p, Node* n) {
    seen = p;
    at = n;
  };
  skel->Draw();
  EXPECT_EQ(at, skel->node());
  EXPECT_EQ(seen.animation, "idle");
  EXPECT_EQ(seen.skin, "cat3");
  EXPECT_EQ(seen.color, Color(1, 0.5f, 0.25f, 0.8f));
  EXPECT_NEAR(seen.time, 0.25f, 1e-4);
  EXPECT_FLOAT_EQ(seen.duration, 1.0f);
  ASSERT_EQ(seen.tracks.size(), 2u);
  // The track list is packed: the unused track 1 takes no slot, so index 1 holds track number 2.
  EXPECT_EQ(seen.tracks[1].track, 2);
  EXPECT_EQ(seen.tracks[1].animation, "water");
  skel->ClearTrack(0);
  EXPECT_EQ(skel->currentAnimation(), "");
  // The pose's top-level animation follows track 0 alone. It becomes empty here, though "water"
  // was never cleared from track 2.
  EXPECT_EQ(skel->pose().animation, "");
}

}  // namespace
}  // namespace wk
