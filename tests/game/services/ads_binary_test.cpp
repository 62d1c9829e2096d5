// The ads in the real game binary, driven by a script as a player meets them.
#include <gtest/gtest.h>

#include <string>

#include "../game_binary.h"

namespace whiskers::testing {
namespace {

// Level 4 runs out after its 75 s (plus the curtain); the time-up popup offers 30 s for an ad.
TEST(AdsBinary, APlayerRevivesByWatchingTheRewardedAdToItsEnd) {
  const auto dir = FreshTempDir("whiskers-ads-revive");
  // Each script line is a time in seconds and a command. Each `state` line gives one entry in
  // StatesIn: s[0] is taken at 3 s, s[1] and s[2] at 80 and 90 s, s[3] at 95 s, s[4] and s[5] at
  // 96 and 99 s.
  const std::string out = RunGame(dir, "--seed 4 --play-level 3",
                                  "3 state\n"
                                  "79 press PopupTimeUp/btnRevive\n"
                                  "80 state\n"
                                  "90 state\n"
                                  "90 press AdOverlay/btnAction\n"
                                  "95 press AdOverlay/btnClose\n"
                                  "95 state\n"
                                  "96 state\n"
                                  "99 state\n"
                                  "99 quit\n");
  const auto s = StatesIn(out);
  ASSERT_EQ(s.size(), 6u) << out;
  EXPECT_EQ(s[0]["state"], "PLAYING");
  EXPECT_EQ(s[0]["banner"], "collapsible") << "the level asks for the bottom banner";
  EXPECT_EQ(s[0]["ad"], nullptr);
  // Both samples fall between the press on btnRevive at 79 s and the close at 95 s.
  for (int i : {1, 2}) {
    EXPECT_EQ(s[i]["ad"], "rewarded") << i;
    EXPECT_EQ(s[i]["state"], "LOSE") << i;
    EXPECT_EQ(s[i]["popups"], nlohmann::json::array({"PopupTimeUp"})) << "the popup waits under the ad";
    EXPECT_EQ(s[i]["energy"], 5) << "no life spent while the ad plays";
  }
  // This sample shares its second with the close press: the ad is gone, but the payment is still
  // to come. One second later, in s[4], the level is running.
  EXPECT_EQ(s[3]["ad"], nullptr);
  EXPECT_EQ(s[3]["state"], "LOSE") << "paid 0.2 s after the close";
  EXPECT_TRUE(out.find("QorinAppLog Reward Received") != std::string::npos);
  EXPECT_TRUE(out.find("Rewarded ad clicked") != std::string::npos);
  EXPECT_EQ(s[4]["state"], "PLAYING");
  EXPECT_EQ(s[4]["time"], 30);
  EXPECT_EQ(s[4]["popups"], nlohmann::json::array());
  // Taken three seconds after s[4], so a clock that had stayed stopped would still read 30.
  EXPECT_LT(s[5]["time"].get<float>(), 30) << "the clock runs again";
  EXPECT_EQ(s[5]["energy"], 5);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace whiskers::testing
