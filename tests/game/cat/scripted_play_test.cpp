// The real game, headless, played by a script from the start of a shipped level to its win.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../game_binary.h"

namespace {

using whiskers::testing::FreshTempDir;
using whiskers::testing::RunGame;
using whiskers::testing::StatesIn;

struct PlayCase {
  const char* name;
  int levelIndex;
  const char* script;
};

// Level 1: a red cat heading right with its fruit ahead, a green cat heading down at the bottom
// edge. The tutorial points at one of them, so each is tapped twice: the first round ends the
// tutorial, the second moves whichever was still waiting.
// Level 8: the special cat goes up, meets the arrow, turns right into its fruit and runs off;
// then the two normal cats leave.
const PlayCase kPlays[] = {
    {"level1", 0,
     "3 tap-cell 1 0\n3 tap-cell 3 1\n4 state\n6 tap-cell 1 0\n6 tap-cell 3 1\n10 state\n10 quit\n"},
    {"level8", 7, "3 tap-cell 4 1\n5.5 state\n6 tap-cell 1 4\n6 tap-cell 5 3\n10 state\n10 quit\n"},
};

TEST(ScriptedPlay, RealLevelsAreWonByTheirTaps) {
  for (const PlayCase& c : kPlays) {
    SCOPED_TRACE(c.name);
    const auto dir = FreshTempDir("whiskers-scripted-" + std::string(c.name));
    const std::string out = RunGame(dir, "--seed 3 --play-level " + std::to_string(c.levelIndex), c.script);
    const auto states = StatesIn(out);
    ASSERT_EQ(states.size(), 2u) << out;
    EXPECT_EQ(states[0]["state"], "PLAYING") << states[0].dump();
    EXPECT_EQ(states[1]["state"], "WIN") << states[1].dump();
    EXPECT_TRUE(states[1]["cats"].empty()) << states[1].dump();
    EXPECT_NE(out.find("Tracking non cellfruit"), std::string::npos);  // a cat ate its fruit
    EXPECT_NE(out.find("End Success"), std::string::npos);
    if (c.levelIndex == 7) {
      // The special cat has gone; the cells it crossed are free again, its fruit eaten.
      EXPECT_EQ(states[0]["cats"].size(), 2u) << states[0].dump();
      EXPECT_EQ(states[0]["cells"][2 * 6 + 2], nlohmann::json::array({"NONE", 0})) << states[0].dump();
    }
    std::filesystem::remove_all(dir);
  }
}

}  // namespace
