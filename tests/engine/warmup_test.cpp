// Work queued ahead of need runs in order, a budget's worth per call, and never half a job.
#include <gtest/gtest.h>

#include <string>

#include "engine/warmup.h"

namespace wk {
namespace {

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
  EXPECT_EQ(Warmup::pending(), 3u);
  Warmup::Finish();
  EXPECT_EQ(ran, "abcde");
  EXPECT_EQ(Warmup::pending(), 0u);
  EXPECT_EQ(Warmup::Run(100), 0);
}

}  // namespace
}  // namespace wk
