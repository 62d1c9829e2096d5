// The real game, headless, played by a script from the start of level 1 to its win.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

std::string RunCommand(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  std::array<char, 4096> buf{};
  while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
  pclose(p);
  return out;
}

TEST(ScriptedPlay, FirstLevelIsWonByTappingBothCats) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / "whiskers-scripted-play";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto script = dir / "win.txt";
  {
    // Level 1: a red cat heading right with its fruit ahead, a green cat heading down at the
    // bottom edge. The tutorial points at one of them, so each is tapped twice: the first
    // round ends the tutorial, the second moves whichever was still waiting.
    std::ofstream s(script);
    s << "3 tap-cell 1 0\n3 tap-cell 3 1\n"
         "4 state\n"
         "6 tap-cell 1 0\n6 tap-cell 3 1\n"
         "10 state\n10 quit\n";
  }
  const std::string out = RunCommand(std::string(WHISKERS_BIN) + " --headless --seed 3 --play-level 0 --data-dir " +
                              (dir / "save").string() + " --script " + script.string() + " 2>&1");
  std::vector<nlohmann::json> states;
  size_t at = 0;
  while ((at = out.find("state: ", at)) != std::string::npos) {
    const size_t end = out.find('\n', at);
    states.push_back(nlohmann::json::parse(out.substr(at + 7, end - at - 7), nullptr, false));
    at = end;
  }
  ASSERT_EQ(states.size(), 2u) << out;
  EXPECT_EQ(states[0]["state"], "PLAYING") << states[0].dump();
  EXPECT_EQ(states[1]["state"], "WIN") << states[1].dump();
  EXPECT_TRUE(states[1]["cats"].empty()) << states[1].dump();
  EXPECT_NE(out.find("Tracking non cellfruit"), std::string::npos);  // the red cat ate its fruit
  EXPECT_NE(out.find("End Success"), std::string::npos);
  std::filesystem::remove_all(dir);
}

}  // namespace
