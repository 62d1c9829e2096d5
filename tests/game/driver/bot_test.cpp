// The soak's bot, as the script line `bot N` runs it in the real game.
#include <gtest/gtest.h>

#include <string>

#include "../game_binary.h"

namespace whiskers::testing {
namespace {

TEST(Bot, PlaysUntilNLevelsHaveStartedThenTheScriptGoesOn) {
  const auto dir = FreshTempDir("bot");
  const std::string out = RunGame(dir, "--seed 3 --dt 0.05", "0 bot 12\n0 state\n0 quit\n");
  const size_t done = out.find("bot: 12 level starts");
  ASSERT_NE(done, std::string::npos) << out;
  const size_t state = out.find("state: ");
  ASSERT_NE(state, std::string::npos) << out;
  EXPECT_GT(state, done) << "the line after the bot waits for it";
  size_t starts = 0;
  for (size_t at = 0; (at = out.find("Start Game", at)) != std::string::npos; ++at) ++starts;
  EXPECT_EQ(starts, 12u);
}

}  // namespace
}  // namespace whiskers::testing
