// Quitting the game at awkward moments: everything it made is freed and it exits cleanly (under
// the sanitizer build, a leaked routine frame turns the exit code non-zero).
#include <gtest/gtest.h>

#include <string>

#include "../game_binary.h"

namespace whiskers::testing {
namespace {

TEST(QuitTest, QuittingWhileACatWalksExitsCleanly) {
  const auto dir = FreshTempDir("quit-moving");
  const auto script = dir / "script.txt";
  // Level 2: the cat at (1, 0) walks right into the cat in front of it; quit in mid-step.
  std::ofstream(script) << "4 tap-cell 1 0\n4.05 state\n4.1 quit\n";
  const std::string out = RunCommand(std::string(WHISKERS_BIN) + " --headless --seed 7 --play-level 1 --data-dir " +
                                     (dir / "save").string() + " --script " + script.string() +
                                     " 2>&1; echo \"exit=$?\"");
  const auto states = StatesIn(out);
  ASSERT_EQ(states.size(), 1u) << out;
  bool moving = false;
  for (const auto& cat : states[0]["cats"]) moving = moving || cat["moving"].get<bool>();
  EXPECT_TRUE(moving) << "the quit must come while a cat walks: " << states[0].dump();
  EXPECT_EQ(out.find("LeakSanitizer"), std::string::npos) << out;
  EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
}

}  // namespace
}  // namespace whiskers::testing
