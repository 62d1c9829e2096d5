// Headless runs simulate time; the wall clock must follow it, or a script could never see a life
// come back however long it waits.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../game_binary.h"

namespace {

TEST(HeadlessClock, ALifeComesBackAfterHalfAnHourOfSimulatedTime) {
  const auto dir = whiskers::testing::FreshTempDir("whiskers-headless-clock");
  const std::string out = whiskers::testing::RunGame(dir, "--play-level 1 --dt 0.05",
                                                     "75.1 press PopupLose/_btnHome\n"
                                                     "85 state\n"
                                                     "1900 state\n");
  const auto states = whiskers::testing::StatesIn(out);
  ASSERT_EQ(states.size(), 2u) << out;
  EXPECT_EQ(states[0]["energy"], 4) << "the lost level took a life";
  EXPECT_EQ(states[1]["energy"], 5) << "and 30 minutes later it is back";
  std::filesystem::remove_all(dir);
}

}  // namespace
