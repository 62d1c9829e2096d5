// Tweens: easing curves, frame timing at a fixed step, loops, kills, punches, delayed calls and
// sequences.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/time.h"
#include "engine/tween.h"

namespace wk {
namespace {

// Drives tweens through World::Frame at a fixed step of 1/60 s, so durations turn into whole frame
// counts: 0.5 s is 30 frames. The fixture builds a fresh world with one node; a test starts tweens
// on it, runs frames, then reads the node's fields and the counters its callbacks raise. Nothing
// advances between calls to Run, so each expectation holds for an exact frame. The parameterised
// suites share that fixture and take loops, rotations and punches from tables. Exact comparisons
// mark values that must land without rounding error; near ones mark values partway.
constexpr float kDt = 1.0f / 60.0f;

// One curve with its expected name and samples. The order of the samples must match ts in the test
// below, which pairs them by index.
struct EaseCase {
  Ease ease;
  const char* name;
  std::array<float, 5> at;  // t = 0.1, 0.25, 0.5, 0.75, 0.9
};

// Reference values from Penner's original (b, c, d) formulas.
const EaseCase kEases[] = {
    {Ease::Linear, "Linear", {0.100000f, 0.250000f, 0.500000f, 0.750000f, 0.900000f}},
    {Ease::InQuad, "InQuad", {0.010000f, 0.062500f, 0.250000f, 0.562500f, 0.810000f}},
    {Ease::OutQuad, "OutQuad", {0.190000f, 0.437500f, 0.750000f, 0.937500f, 0.990000f}},
    {Ease::InOutQuad, "InOutQuad", {0.020000f, 0.125000f, 0.500000f, 0.875000f, 0.980000f}},
    {Ease::InCubic, "InCubic", {0.001000f, 0.015625f, 0.125000f, 0.421875f, 0.729000f}},
    {Ease::OutCubic, "OutCubic", {0.271000f, 0.578125f, 0.875000f, 0.984375f, 0.999000f}},
    {Ease::InOutCubic, "InOutCubic", {0.004000f, 0.062500f, 0.500000f, 0.937500f, 0.996000f}},
    {Ease::InSine, "InSine", {0.012312f, 0.076120f, 0.292893f, 0.617317f, 0.843566f}},
    {Ease::OutSine, "OutSine", {0.156434f, 0.382683f, 0.707107f, 0.923880f, 0.987688f}},
    {Ease::InOutSine, "InOutSine", {0.024472f, 0.146447f, 0.500000f, 0.853553f, 0.975528f}},
    {Ease::InBack, "InBack", {-0.014314f, -0.064137f, -0.087698f, 0.182590f, 0.591172f}},
    {Ease::OutBack, "OutBack", {0.408828f, 0.817410f, 1.087697f, 1.064137f, 1.014314f}},
    {Ease::InOutBack, "InOutBack", {-0.037519f, -0.099682f, 0.500000f, 1.099682f, 1.037519f}},
    {Ease::InBounce, "InBounce", {0.011875f, 0.027344f, 0.234375f, 0.527344f, 0.924375f}},
    {Ease::OutBounce, "OutBounce", {0.075625f, 0.472656f, 0.765625f, 0.972656f, 0.988125f}},
    {Ease::InOutBounce, "InOutBounce", {0.030000f, 0.117188f, 0.500000f, 0.882812f, 0.970000f}},
    {Ease::InElastic, "InElastic", {0.001953f, -0.005524f, -0.015625f, 0.088388f, -0.250000f}},
    {Ease::OutElastic, "OutElastic", {1.250000f, 0.911612f, 1.015625f, 1.005524f, 0.998047f}},
    {Ease::InOutElastic, "InOutElastic", {0.000339f, 0.011969f, 0.500000f, 0.988031f, 0.999661f}},
};

TEST(EaseTest, MatchesPennerCurves) {
  const float ts[] = {0.1f, 0.25f, 0.5f, 0.75f, 0.9f};
  for (const auto& c : kEases) {
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(EaseName(c.ease), c.name);
    // The ends are compared exactly, since other tests here expect a finished tween to sit
    // precisely on its target.
    EXPECT_EQ(Evaluate(c.ease, 0), 0.0f);
    EXPECT_EQ(Evaluate(c.ease, 1), 1.0f);
    EXPECT_EQ(Evaluate(c.ease, -0.5f), 0.0f) << "clamped";
    EXPECT_EQ(Evaluate(c.ease, 1.5f), 1.0f) << "clamped";
    // The table is rounded to six decimals and the curves are float, so a small tolerance covers
    // both. By hand, InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125.
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(Evaluate(c.ease, ts[i]), c.at[static_cast<size_t>(i)], 2e-5) << "t=" << ts[i];
  }
}

class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset comes before CreateNode so that the node belongs to the world that Run will step.
    World::Reset();
    Time::Reset();
    node = World::Get().CreateNode("n");
  }
  // Callbacks hold references to locals of a test body that has already ended. Dropping the world
  // here, with no further frame, means a tween still pending can't call them.
  void TearDown() override { World::Reset(); }
  // Steps the world itself, not the tweens alone, so destruction at the end of a frame and the
  // time scale take part as well.
  static void Run(int frames) {
    for (int i = 0; i < frames; ++i) World::Get().Frame(kDt);
  }
  Node* node = nullptr;
};

TEST_F(TweenTest, RunsItsDurationInWholeFramesAndCompletesOnce) {
  int completes = 0, updates = 0;
  TweenPtr t = DOLocalMoveX(node, 10, 0.5f)->SetEase(Ease::Linear)->OnComplete([&] { ++completes; })->OnUpdate([&] {
    ++updates;
  });
  EXPECT_EQ(node->localPosition.x, 0) << "nothing moves before the next frame";
  // 15 of 30 frames on a linear ease is half of 10. The next 14 stop one frame short of the end,
  // which pins completion to frame 30 exactly, even though thirty rounded steps need not add up to
  // precisely 0.5.
  Run(15);
  EXPECT_NEAR(node->localPosition.x, 5, 1e-3);
  Run(14);
  EXPECT_TRUE(t->IsActive());
  EXPECT_EQ(completes, 0);
  Run(1);
  EXPECT_EQ(node->localPosition.x, 10);
  EXPECT_FALSE(t->IsActive());
  EXPECT_EQ(completes, 1);
  // One update a frame, the completing frame included, and none in the frames after it.
  EXPECT_EQ(updates, 30);
  Run(10);
  EXPECT_EQ(completes, 1);
  // The finished tween has left the running list although t still holds it, so a kept handle
  // doesn't count as a live tween.
  EXPECT_EQ(TweenCount(), 0);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  DOScale(node, 2.0f, 1.0f);
  Run(30);
  // Scale goes from 1 to 2, so halfway on OutQuad it is 1.75; a linear default would give 1.5.
  EXPECT_NEAR(node->localScale.x, 1 + Evaluate(Ease::OutQuad, 0.5f), 1e-3);
  EXPECT_NEAR(node->localScale.y, node->localScale.x, 1e-6);
}

TEST_F(TweenTest, StartValueIsTakenWhenTheDelayEnds) {
  // The delay takes 15 frames and the move 30 more. With the start read late, halfway is 4 + (10 -
  // 4) / 2 = 7; a start read at creation would give 5.
  DOLocalMoveY(node, 10, 0.5f)->SetDelay(0.25f)->SetEase(Ease::Linear);
  Run(10);
  EXPECT_EQ(node->localPosition.y, 0);
  node->localPosition.y = 4;  // moved by something else while the tween waits
  Run(5);
  EXPECT_EQ(node->localPosition.y, 4);
  Run(15);
  EXPECT_NEAR(node->localPosition.y, 7, 1e-3);
  Run(15);
  EXPECT_EQ(node->localPosition.y, 10);
}

// A pass is 30 frames, so frames / 30 gives the finished passes and the remainder gives the place
// in the current one. Yoyo runs every second pass backwards: at frame 40 one pass is done and 10 /
// 30 of the way back leaves 2 / 3. At frame 615 twenty passes are done and the next, a forward
// one, is half over.
struct LoopCase {
  int loops;
  LoopType type;
  int frames;
  float x;        // 0 -> 1 over 0.5 s, linear
  bool active;
  int steps;      // OnStepComplete calls so far
};

class TweenLoops : public TweenTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoops, ValueAfterFrames) {
  const auto& c = GetParam();
  int steps = 0, completes = 0;
  TweenPtr t = DOLocalMoveX(node, 1, 0.5f)
                   ->SetEase(Ease::Linear)
                   ->SetLoops(c.loops, c.type)
                   ->OnStepComplete([&] { ++steps; })
                   ->OnComplete([&] { ++completes; });
  Run(c.frames);
  EXPECT_NEAR(node->localPosition.x, c.x, 1e-3);
  EXPECT_EQ(t->IsActive(), c.active);
  // The last pass counts as a step too, so two finished loops give two steps besides the single
  // completion.
  EXPECT_EQ(steps, c.steps);
  EXPECT_EQ(completes, c.active ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TweenLoops,
    ::testing::Values(LoopCase{2, LoopType::Restart, 45, 0.5f, true, 1}, LoopCase{2, LoopType::Restart, 60, 1, false, 2},
                      LoopCase{2, LoopType::Yoyo, 40, 2.0f / 3, true, 1}, LoopCase{2, LoopType::Yoyo, 60, 0, false, 2},
                      LoopCase{3, LoopType::Yoyo, 90, 1, false, 3}, LoopCase{-1, LoopType::Restart, 615, 0.5f, true, 20},
                      LoopCase{-1, LoopType::Yoyo, 615, 0.5f, true, 20}, LoopCase{-1, LoopType::Yoyo, 630, 1, true, 21}));

TEST_F(TweenTest, UnscaledTweensAndDelayedCallsIgnoreTimeScale) {
  Time::timeScale = 0;
  int called = 0, scaledCalled = 0;
  DelayedCall(1.0f, [&] { ++called; });
  // The last argument set to false makes this call follow scaled time; the call above, with the
  // default, follows real time.
  DelayedCall(1.0f, [&] { ++scaledCalled; }, false);
  DOLocalMoveX(node, 1, 0.5f)->SetUpdate(true)->SetEase(Ease::Linear);
  Node* frozen = World::Get().CreateNode("frozen");
  DOLocalMoveX(frozen, 1, 0.5f);
  Run(59);
  EXPECT_EQ(called, 0);
  Run(1);
  EXPECT_EQ(called, 1) << "exactly one second of real time";
  EXPECT_EQ(node->localPosition.x, 1);
  EXPECT_EQ(frozen->localPosition.x, 0);
  EXPECT_EQ(scaledCalled, 0);
  Time::timeScale = 1;
  // No scaled time passed while the scale was 0, so this call needs its full 60 frames from here.
  Run(60);
  EXPECT_EQ(scaledCalled, 1);
}

TEST_F(TweenTest, DelayedCallCanBeCancelled) {
  int called = 0;
  TweenPtr d = DelayedCall(0.5f, [&] { ++called; });
  Run(10);
  d->Kill();
  Run(60);
  EXPECT_EQ(called, 0);
  DelayedCall(0, [&] { ++called; });
  EXPECT_EQ(called, 0) << "a zero delay still waits for the next frame";
  Run(1);
  EXPECT_EQ(called, 1);
}

TEST_F(TweenTest, DOKillStopsOnlyThatTargetsTweens) {
  Node* other = World::Get().CreateNode("other");
  int completes = 0;
  DOLocalMoveX(node, 1, 0.5f)->OnComplete([&] { ++completes; });
  DOScale(node, 2.0f, 0.5f)->OnComplete([&] { ++completes; });
  DOLocalMoveX(other, 1, 0.5f);
  Run(5);
  // Taken after 5 frames, partway through the move, to show later that the kill neither finishes
  // nor rewinds it.
  float x = node->localPosition.x;
  EXPECT_EQ(DOKill(node), 2);
  EXPECT_EQ(TweenCount(node), 0);
  EXPECT_EQ(TweenCount(other), 1);
  // 45 frames in all, past the 30 that the other node's tween needs, so that one must have
  // arrived.
  Run(40);
  EXPECT_EQ(node->localPosition.x, x) << "stays where it was";
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(other->localPosition.x, 1);
}

TEST_F(TweenTest, DOKillWithCompleteJumpsToTheEnd) {
  int completes = 0;
  DOLocalMoveX(node, 3, 0.5f)->OnComplete([&] {
    ++completes;
    DOScale(node, 2.0f, 0.5f);  // an effect chained from the completion survives the kill
  });
  Run(2);
  // The callback starts a new tween on the same node while DOKill is still at work. The new one is
  // neither killed nor counted: the result is 1, and the one tween left is the scale.
  EXPECT_EQ(DOKill(node, true), 1);
  EXPECT_EQ(node->localPosition.x, 3);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(TweenCount(node), 1);
}

TEST_F(TweenTest, CompleteIsIgnoredByInfiniteLoops) {
  TweenPtr inf = DOLocalMoveX(node, 1, 0.5f)->SetLoops(-1, LoopType::Yoyo);
  Run(3);
  inf->Complete();
  EXPECT_TRUE(inf->IsActive());
  // An endless tween has no total length, and -1 stands for that.
  EXPECT_EQ(inf->Duration(), -1);
  // Asking for completion must not keep an endless tween alive: Complete left it running, but Kill
  // ends it either way.
  inf->Kill(true);
  EXPECT_FALSE(inf->IsActive());
}

TEST_F(TweenTest, DestroyedTargetStopsSilently) {
  int completes = 0;
  TweenPtr t = DOLocalMove(node, {1, 1, 0}, 0.5f)->OnComplete([&] { ++completes; });
  Run(3);
  Destroy(node);
  Run(1);  // freed at the end of this frame
  // Well past the 27 frames the move had left, so a tween that outlived its node would have
  // completed by now.
  Run(40);
  EXPECT_FALSE(t->IsActive());
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(TweenCount(), 0);
}

class Holder : public Component {
 public:
  float value = 0;
};

TEST_F(TweenTest, ValueTweenLinkedToAComponentStopsWithIt) {
  auto* h = node->AddComponent<Holder>();
  int completes = 0;
  // The two lambdas hold a bare pointer that the tween can't see into. SetTarget is what ties it
  // to the component; without it the setter would go on writing through h after the component is
  // freed.
  DOValue([h] { return h->value; }, [h](float v) { h->value = v; }, 8, 1.0f)
      ->SetTarget(h)
      ->OnComplete([&] { ++completes; });
  Run(30);
  EXPECT_GT(h->value, 0);
  EXPECT_EQ(TweenCount(h), 1);
  // Only the component goes; the node stays, so the tween has to watch the exact object it was
  // given.
  Destroy(h);
  Run(40);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(TweenCount(), 0);
}

TEST_F(TweenTest, ValueTweensOfEachType) {
  int i = 0;
  Color c = Color::Black();
  Vec2 v;
  DOValue([&] { return i; }, [&](int x) { i = x; }, 10, 0.5f)->SetEase(Ease::Linear);
  DOValue([&] { return c; }, [&](Color x) { c = x; }, Color::White().WithAlpha(0), 0.5f)->SetEase(Ease::Linear);
  DOValue([&] { return v; }, [&](Vec2 x) { v = x; }, Vec2{2, -2}, 0.5f)->SetEase(Ease::Linear);
  Run(14);  // 0.4667 of the way
  // 14 / 30 of 10 is 4.67, which rounds to 5; cutting off the fraction would give 4.
  EXPECT_EQ(i, 5) << "rounded to the nearest whole number";
  EXPECT_NEAR(c.r, 14.0f / 30, 1e-3);
  // Black starts opaque and the target has alpha 0, so alpha falls while the colour channels rise.
  EXPECT_NEAR(c.a, 1 - 14.0f / 30, 1e-3);
  EXPECT_NEAR(v.y, -2 * 14.0f / 30, 1e-3);
  Run(16);
  EXPECT_EQ(i, 10);
  EXPECT_EQ(c, Color::White().WithAlpha(0));
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(v, (Vec2{2, -2}));
}

// Fast goes the short way and doesn't wrap the result: 350 to 10 is a turn of +20, through 360 to
// 370, and 10 to 350 is a turn of -20, through 0 to -10. A full turn of 360 is therefore no
// movement in Fast, while FastBeyond360 really makes it.
struct RotateCase {
  float from, to;
  RotateMode mode;
  float mid;  // halfway
};

class TweenRotate : public TweenTest, public ::testing::WithParamInterface<RotateCase> {};

TEST_P(TweenRotate, TakesTheRequestedWayRound) {
  const auto& c = GetParam();
  node->localRotation = c.from;
  DOLocalRotate(node, c.to, 1.0f, c.mode)->SetEase(Ease::Linear);
  Run(30);
  EXPECT_NEAR(node->localRotation, c.mid, 1e-2);
  Run(30);
  // The ease is linear, so the end lies twice as far from the start as the middle: 350 + 2 * (360
  // - 350) = 370, not 10.
  EXPECT_NEAR(node->localRotation, c.from + 2 * (c.mid - c.from), 1e-2);
}

INSTANTIATE_TEST_SUITE_P(Table, TweenRotate,
                         ::testing::Values(RotateCase{350, 10, RotateMode::Fast, 360},
                                           RotateCase{10, 350, RotateMode::Fast, 0},
                                           RotateCase{0, 360, RotateMode::Fast, 0},
                                           RotateCase{0, 360, RotateMode::FastBeyond360, 180},
                                           RotateCase{0, -90, RotateMode::Fast, -45}));

TEST_F(TweenTest, WorldMoveUnderAParent) {
  node->localPosition = {5, 0, 0};
  node->localScale = {2, 2};
  Node* child = node->CreateChild("c");
  DOMove(child, {7, 4, 0}, 0.5f);
  Run(30);
  EXPECT_NEAR(child->position().x, 7, 1e-4);
  EXPECT_NEAR(child->position().y, 4, 1e-4);
  // The world target is carried into the parent's space: (7 - 5) / 2 = 1.
  EXPECT_NEAR(child->localPosition.x, 1, 1e-4);
}

struct PunchCase {
  float elasticity;
  int vibrato;
  Ease ease;
  bool sampledSwings;  // frames sample the swings well enough to measure them
};

class TweenPunch : public TweenTest, public ::testing::WithParamInterface<PunchCase> {};

TEST_P(TweenPunch, SwingsAndReturnsExactlyToTheStart) {
  const auto& c = GetParam();
  node->localPosition = {1, 2, 0};
  int completes = 0;
  DOPunchPosition(node, {0, 30, 0}, 0.5f, c.vibrato, c.elasticity)->SetEase(c.ease)->OnComplete([&] { ++completes; });
  // Both start from the resting y of 2, so they record how far the swings go to either side of it.
  float hi = 2, lo = 2;
  for (int i = 0; i < 30; ++i) {
    Run(1);
    // The punch has no x part, so x must stay exactly 1 on every frame, not merely close to it.
    EXPECT_EQ(node->localPosition.x, 1);
    hi = std::max(hi, node->localPosition.y);
    lo = std::min(lo, node->localPosition.y);
  }
  // Compared exactly, because any remainder would add up and make a node drift when it is punched
  // again and again.
  EXPECT_EQ(node->localPosition, (Vec3{1, 2, 0}));
  EXPECT_EQ(completes, 1);
  EXPECT_LE(hi, 2 + 30 + 1e-3);
  // InOutElastic gets from 0.012 to 0.988 between a quarter and three quarters of the time, so
  // most swings fall into some 15 frames and their peaks can slip between samples. That case
  // checks only the upper limit, x and the return.
  if (!c.sampledSwings) return;
  EXPECT_GT(hi, 2 + 30 * 0.8f) << "the first swing goes most of the punch";
  // With neither exception the swing back must reach half of punch times elasticity: for 0.5 that
  // is below 2 - 7.5 = -5.5.
  if (c.elasticity == 0 || c.vibrato == 1) EXPECT_GE(lo, 2 - 1e-4) << "never swings back past the start";
  else EXPECT_LT(lo, 2 - 30 * 0.5f * c.elasticity);
}

INSTANTIATE_TEST_SUITE_P(Table, TweenPunch,
                         ::testing::Values(PunchCase{1, 10, Ease::Linear, true}, PunchCase{0, 10, Ease::Linear, true},
                                           PunchCase{1, 1, Ease::Linear, true}, PunchCase{0.5f, 4, Ease::Linear, true},
                                           PunchCase{1, 10, Ease::OutQuad, true},
                                           PunchCase{1, 10, Ease::InOutElastic, false}));

TEST_F(TweenTest, PunchScaleEndsOnTheStartScale) {
  node->localScale = {0.5f, 0.5f};
  DOPunchScale(node, {0.2f, 0.2f}, 0.2f, 10, 1)->SetEase(Ease::InOutElastic);
  // Without this a punch that did nothing would pass, as it too ends on the start scale.
  bool moved = false;
  for (int i = 0; i < 12; ++i) {
    Run(1);
    moved = moved || node->localScale.x != 0.5f;
  }
  EXPECT_TRUE(moved);
  EXPECT_EQ(node->localScale, (Vec2{0.5f, 0.5f}));
}

TEST_F(TweenTest, SequencePlaysInOrderWithJoinsIntervalsAndCallbacks) {
  Node* other = World::Get().CreateNode("o");
  std::vector<std::string> log;
  SequencePtr s = CreateSequence();
  // Append starts where the sequence so far ends, and Join starts together with the part before
  // it. The moves cover 0 to 0.5 and 0.5 to 1.0 s, the scale 0 to 0.25, the interval lasts until
  // 1.25, and the callback sits there, on frame 75.
  s->Append(DOLocalMoveX(node, 1, 0.5f)->SetEase(Ease::Linear))
      ->Join(DOScale(other, 3.0f, 0.25f)->SetEase(Ease::Linear))
      ->Append(DOLocalMoveX(node, 2, 0.5f)->SetEase(Ease::Linear))
      ->AppendInterval(0.25f)
      ->AppendCallback([&] { log.push_back("end"); });
  s->OnComplete([&] { log.push_back("complete"); });
  EXPECT_FLOAT_EQ(s->Duration(), 1.25f);
  EXPECT_EQ(TweenCount(), 1) << "the parts belong to the sequence";
  Run(15);
  EXPECT_NEAR(node->localPosition.x, 0.5f, 1e-3);
  EXPECT_FLOAT_EQ(other->localScale.x, 3);
  // Frame 45 is 0.75 s, half of the second move from 1 to 2.
  Run(30);
  EXPECT_NEAR(node->localPosition.x, 1.5f, 1e-3) << "the second move starts from where the first ended";
  Run(29);
  EXPECT_TRUE(log.empty());
  Run(1);
  // A callback at the very end still runs, and before the sequence's own completion.
  EXPECT_EQ(log, (std::vector<std::string>{"end", "complete"}));
  EXPECT_EQ(node->localPosition.x, 2);
}

TEST_F(TweenTest, EndlessSequenceRestartsFromItsStart) {
  int sweeps = 0;
  node->localPosition.x = -100;
  SequencePtr s = CreateSequence();
  s->Append(DOLocalMoveX(node, 100, 0.5f)->SetEase(Ease::Linear))->AppendInterval(0.5f)->AppendCallback([&] {
    ++sweeps;
  });
  s->SetLoops(-1);
  // One round is 60 frames, so this stops 15 frames into the fourth, halfway through its move, at
  // x = 0. Had the repeated move read its start afresh, it would go from 100 to 100 and x would
  // stay at 100.
  Run(60 * 3 + 15);
  EXPECT_EQ(sweeps, 3);
  EXPECT_NEAR(node->localPosition.x, -100 + 200 * 0.5f, 1e-2) << "the strip starts again from its start";
  s->Kill();
  Run(60);
  EXPECT_EQ(sweeps, 3);
  EXPECT_EQ(TweenCount(), 0);
}

TEST_F(TweenTest, KilledSequenceKillsItsParts) {
  TweenPtr part = DOLocalMoveX(node, 1, 0.5f);
  SequencePtr s = CreateSequence();
  s->Append(part);
  Run(5);
  DOKill(node);  // parts are driven by the sequence, not reached by target
  EXPECT_TRUE(part->IsActive());
  s->Kill();
  EXPECT_FALSE(part->IsActive());
}

TEST_F(TweenTest, ThrowingCallbackStopsOnlyThatTween) {
  DelayedCall(0.1f, [] { throw std::runtime_error("bad callback"); });
  int ok = 0;
  DelayedCall(0.2f, [&] { ++ok; });
  // Due on about frames 6 and 12, so the second call shows that the frame loop survived the
  // exception, and the captured text shows that the error was reported.
  testing::internal::CaptureStderr();
  Run(20);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("bad callback"), std::string::npos);
  EXPECT_EQ(ok, 1);
}

TEST_F(TweenTest, WorldResetDropsPendingTweens) {
  int called = 0;
  DelayedCall(0.1f, [&] { ++called; });
  World::Reset();
  // The fixture's node went with the old world, so a new one is needed. Its tween gives these
  // frames live work while the old call, due on frame 6, must stay silent.
  DOScale(World::Get().CreateNode("fresh"), 2.0f, 0.1f);
  Run(20);
  EXPECT_EQ(called, 0);
}

TEST_F(TweenTest, TweenPtrKeepsChainedTweens) {
  TweenPtr t = DOLocalMoveX(node, 1, 0.5f)->SetEase(Ease::OutBack)->SetLoops(2, LoopType::Yoyo);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->ease(), Ease::OutBack);
  EXPECT_EQ(t->loops(), 2);
  // The target is kept as the address of the Object base, which need not equal the address of the
  // derived object, hence the cast to Object before the cast to void.
  EXPECT_EQ(t->target(), static_cast<const void*>(static_cast<const Object*>(node)));
  Tween* raw = t.get();
  // A second handle made from a bare pointer must share ownership with the first; a separate count
  // would free the tween twice at the end of the test.
  TweenPtr again = raw;
  EXPECT_TRUE(again == t);
}

}  // namespace
}  // namespace wk
