// The same seed and the same script give the same game: state lines and pictures byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "../game_binary.h"

namespace {

using whiskers::testing::FreshTempDir;
using whiskers::testing::RunGame;

struct Played {
  std::string states;  // every "state: " line, in order
  std::string midPlay, won;  // the screenshots' bytes
};

// Level 1 with the tutorial (its target cat is drawn at random), the cats' idle looks (random
// phases), both cats run off, then the win popup with its coins.
Played Play(const std::string& name, int seed) {
  const auto dir = FreshTempDir("whiskers-determinism-" + name);
  const std::string mid = (dir / "mid.png").string(), won = (dir / "won.png").string();
  const std::string script = "3 tap-cell 1 0\n3 tap-cell 3 1\n4 state\n6 tap-cell 1 0\n6 tap-cell 3 1\n7 screenshot " +
                             mid + "\n10 state\n10.5 screenshot " + won + "\n11 quit\n";
  const std::string out = RunGame(dir, "--seed " + std::to_string(seed) + " --play-level 0", script);
  Played r;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("state: ", 0) == 0) r.states += line + "\n";
  auto bytes = [](const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  };
  r.midPlay = bytes(mid);
  r.won = bytes(won);
  std::filesystem::remove_all(dir);
  return r;
}

TEST(Determinism, TheSameSeedAndScriptGiveTheSameStatesAndPictures) {
  const Played a = Play("a", 5), b = Play("b", 5);
  ASSERT_FALSE(a.states.empty());
  ASSERT_FALSE(a.midPlay.empty());
  ASSERT_FALSE(a.won.empty());
  EXPECT_EQ(a.states, b.states);
  EXPECT_TRUE(a.midPlay == b.midPlay) << "the screenshots during play differ";
  EXPECT_TRUE(a.won == b.won) << "the screenshots of the win differ";
  // The seed does reach what is compared.
  const Played c = Play("c", 6);
  EXPECT_TRUE(c.states != a.states || c.midPlay != a.midPlay);
}

}  // namespace
