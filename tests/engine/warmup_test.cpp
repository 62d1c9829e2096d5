// Work queued ahead of need runs in order, a budget's worth per call, and never half a job.
#include <gtest/gtest.h>

#include <string>

#include "engine/graphics.h"
#include "engine/paint.h"
#include "engine/warmup.h"

namespace wk {
namespace {

// Steps a shared job queue by hand and checks what has run after each call. A tiny budget such as
// 1e-9 runs exactly one job, which lets the tests stop between jobs; Finish then drains the rest.
// The queue is static, so each test clears it first. The later tests queue pictures, where
// painting and making the texture are separate jobs and a direct request may come in between.
TEST(Warmup, RunsInOrderWithinTheBudgetAndFinishesWhatIsLeft) {
  Warmup::Clear();
  std::string ran;
  for (char c : std::string("abc")) Warmup::Add([&ran, c] { ran += c; });
  Warmup::Add([&ran] {
    ran += 'd';
    Warmup::Add([&ran] { ran += 'e'; });  // a job may queue more
  });
  EXPECT_EQ(Warmup::Run(0), 0) << "no budget, nothing runs";
  EXPECT_EQ(Warmup::Run(1e-9), 1) << "a budget runs at least the job it starts";
  EXPECT_EQ(ran, "a");
  // Left are b, c and the job that adds d; e isn't queued until that one runs, and Finish must
  // pick it up too.
  EXPECT_EQ(Warmup::pending(), 3u);
  Warmup::Finish();
  EXPECT_EQ(ran, "abcde");
  EXPECT_EQ(Warmup::pending(), 0u);
  EXPECT_EQ(Warmup::Run(100), 0);
}

TEST(Warmup, APictureInTwoJobsIsPaintedThenConvertedAndNeverTwice) {
  Warmup::Clear();
  // Static variables can be used by the lambdas below without capturing them. They outlast a run
  // of the test, so they are reset by hand.
  static TexturePtr outer, inner;
  static int paintings;
  outer = inner = nullptr;
  paintings = 0;
  // A picture that shows another inside it: the inner one must be whole while the outer paints.
  static TexturePtr seenInner;
  auto Inner = [] {
    return Warmup::Kept(inner, [] {
      Image32 im(4, 4);
      im.FillAll(Color(0, 1, 0));
      return im;
    });
  };
  static std::function<TexturePtr()> innerFn = Inner;
  auto Outer = [] {
    return Warmup::Kept(outer, [] {
      ++paintings;
      seenInner = innerFn();
      return Image32(8, 8, Color(1, 0, 0));
    });
  };
  // The same function is run by both jobs: the first run stops after painting, the second turns
  // the result into a texture.
  Warmup::AddInTwo([Outer] { Outer(); });
  EXPECT_EQ(Warmup::Run(1e-9), 1);
  EXPECT_EQ(paintings, 1);
  EXPECT_FALSE(outer) << "the first job paints; the texture comes in the second";
  ASSERT_TRUE(seenInner) << "a picture painted inside it converts at once";
  EXPECT_EQ(Outer()->width(), 8) << "asked for before the second job: converted there and then";
  Warmup::Finish();
  EXPECT_EQ(paintings, 1) << "the second job finds it done";
  EXPECT_EQ(outer->PixelAt(2, 2).r, 1);

  // The same again with no request in between, so the queued second job has to do the conversion
  // itself.
  outer = nullptr;
  Warmup::AddInTwo([Outer] { Outer(); });
  Warmup::Finish();
  EXPECT_EQ(paintings, 2);
  ASSERT_TRUE(outer) << "the second job converts what the first painted";
  EXPECT_EQ(Outer(), outer);
}

TEST(Warmup, APictureInStepsPaintsAStepAJobAndStopsOnceItIsThere) {
  Warmup::Clear();
  static int started, stepped;
  started = stepped = 0;
  const Warmup::Steps steps{[] {
                              ++started;
                              return Image32(4, 4, Color(1, 0, 0));
                            },
                            {[](Image32& im) {
                               ++stepped;
                               im.FillAll(Color(0, 0, 1, 0.5f));
                             },
                             [](Image32& im) {
                               ++stepped;
                               im.FillAll(Color(0, 1, 0, 0.5f));
                             }}};
  TexturePtr slot;
  // The slot is filled by later jobs, so it must outlive them. Three jobs are queued here: the
  // start and two steps.
  Warmup::AddSteps(slot, steps);
  EXPECT_EQ(Warmup::Run(1e-9), 1);
  EXPECT_EQ(Warmup::Run(1e-9), 1);
  EXPECT_EQ(started + stepped, 2) << "a step a job";
  Warmup::Finish();
  ASSERT_TRUE(slot);
  TexturePtr once;
  const Color inOne = Warmup::KeptSteps(once, steps)->PixelAt(1, 1);
  EXPECT_EQ(slot->PixelAt(1, 1), inOne) << "the same picture as painted in one go";

  // Asked for midway: painted there in one go, and the steps left do nothing.
  TexturePtr mid;
  started = stepped = 0;
  Warmup::AddSteps(mid, steps);
  Warmup::Run(1e-9);
  ASSERT_TRUE(Warmup::KeptSteps(mid, steps));
  Warmup::Finish();
  // One start came from the queue and one from the direct request. Both steps belong to the
  // request; had the queued ones gone on, stepped would be 4.
  EXPECT_EQ(started, 2);
  EXPECT_EQ(stepped, 2) << "the queued steps stopped";
  EXPECT_EQ(mid->PixelAt(1, 1), inOne);
}

}  // namespace
}  // namespace wk
