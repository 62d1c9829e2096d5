// The real game, headless, as a player meets it on a new phone: the start-up screen, the story,
// its skip into level 1, the win, the next level, the pause popup's way home, and the home
// screen again; then a second start of the app on the same save.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../game_binary.h"

namespace {

using whiskers::testing::FreshTempDir;
using whiskers::testing::RunGame;
using whiskers::testing::StatesIn;

bool HasPopup(const nlohmann::json& state, const std::string& name) {
  for (const auto& p : state["popups"])
    if (p == name) return true;
  return false;
}

class ScreenFlow : public ::testing::Test {
 protected:
  void SetUp() override { dir = FreshTempDir("whiskers-screen-flow"); }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::string Play(const std::string& name, const std::string& script) {
    return RunGame(dir, "--seed 5", script, name);
  }

  std::filesystem::path dir;
};

TEST_F(ScreenFlow, FromStartUpThroughTheStoryAndTwoLevelsBackHome) {
  // Start-up screen 7.5 s; the story opens with the home screen; its skip shows after 3 s.
  const std::string out = Play("first.txt",
                               "5 state\n"
                               "9 state\n"
                               "9.2 press PopupStory/btnSkip\n"
                               "11.5 press PopupStory/btnSkip\n"
                               "15 state\n"
                               // level 1: both cats, twice, since the tutorial points at one
                               // of them and the other waits for the second round
                               "15.1 tap-cell 1 0\n15.1 tap-cell 3 1\n"
                               "17 tap-cell 1 0\n17 tap-cell 3 1\n"
                               "21 state\n"
                               "21.2 press PopupWin/_btnNext\n"
                               "27 state\n"
                               "27.1 press UIGame/_btnSetting\n"
                               "28 press PopupPause/_btnHome\n"
                               "32 state\n"
                               "32.1 press UIHome/_btnSetting\n"
                               "33 state\n"
                               "33.1 quit\n");
  const auto s = StatesIn(out);
  ASSERT_EQ(s.size(), 7u) << out;
  EXPECT_EQ(s[0]["state"], "NONE") << "still the start-up screen: " << s[0].dump();
  EXPECT_TRUE(HasPopup(s[1], "PopupStory")) << s[1].dump();
  EXPECT_NE(out.find("script line 3: cannot press PopupStory/btnSkip"), std::string::npos)
      << "no skip before its 3 s";
  EXPECT_EQ(s[2]["state"], "PLAYING") << s[2].dump();
  EXPECT_FALSE(HasPopup(s[2], "PopupStory"));
  EXPECT_EQ(s[2]["level"], 0);
  EXPECT_EQ(s[3]["state"], "WIN") << s[3].dump();
  EXPECT_TRUE(HasPopup(s[3], "PopupWin"));
  EXPECT_EQ(s[4]["state"], "PLAYING") << s[4].dump();
  EXPECT_EQ(s[4]["level"], 1);
  EXPECT_EQ(s[4]["coins"], 100);
  // Home: the pause popup's way costs one energy; the home screen's settings button answers.
  EXPECT_TRUE(s[5]["popups"].empty()) << s[5].dump();
  EXPECT_EQ(s[5]["energy"], 4);
  EXPECT_TRUE(HasPopup(s[6], "PopupSetting")) << s[6].dump();
  EXPECT_EQ(out.find("cannot press UIHome"), std::string::npos) << out;

  // The second start: no story, the home screen at once after the start-up screen.
  const std::string again = Play("second.txt",
                                 "9 state\n"
                                 "9.1 press UIHome/_btnPlay\n"
                                 "12 state\n"
                                 "12.1 quit\n");
  const auto t = StatesIn(again);
  ASSERT_EQ(t.size(), 2u) << again;
  EXPECT_TRUE(t[0]["popups"].empty()) << t[0].dump();
  EXPECT_EQ(t[1]["state"], "PLAYING") << t[1].dump();
  EXPECT_EQ(t[1]["level"], 1);
  EXPECT_EQ(t[1]["coins"], 100);
}

}  // namespace
