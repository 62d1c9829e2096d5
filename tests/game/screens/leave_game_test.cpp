// A player who leaves the game (the phone's home button, a minimised window, another window
// taking the focus) and comes back: a level being played waits under the pause popup, and
// nothing else changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "../game_binary.h"
#include "engine/app.h"
#include "game/play/ui_game.h"
#include "game/progress/popup_pause.h"
#include "game/progress/popup_time_up.h"
#include "game/progress/popup_win.h"
#include "game/screens/popup.h"
#include "screens_fixture.h"

namespace whiskers::testing {
namespace {

class LeaveGameTest : public ScreensFixture {
 protected:
  void StartLevel(int index) {
    PreData::CurLevel(index);
    home()->LoadGame();
    ASSERT_TRUE(RunUntil([&] { return game()->curState == StateGame::PLAYING; }, 5));
  }
  /// Away for `seconds`: the game hears it, frames go on (as they do behind another window).
  void Away(float seconds) {
    wk::App::BroadcastPause(true);
    Run(seconds);
    wk::App::BroadcastPause(false);
    Run(0.5f);
  }
};

TEST_F(LeaveGameTest, LeavingALevelPausesItAndTheClockWaitsForThePlayer) {
  StartLevel(3);
  Run(2.5f);
  wk::App::BroadcastPause(true);
  EXPECT_EQ(game()->curState, StateGame::PAUSE);
  EXPECT_EQ(popups()->CountRequests("ShowPopupPause(true)"), 1);
  Run(1.2f);  // the second already begun is counted when it ends
  const float held = game()->GetCurTime();
  Run(10);
  wk::App::BroadcastPause(false);
  Run(1);
  EXPECT_EQ(game()->GetCurTime(), held) << "ten seconds away cost nothing";
  EXPECT_TRUE(popups()->popupPause->isShown()) << "the player comes back to the pause popup";
  EXPECT_EQ(popups()->TopPopup(), popups()->popupPause.get());

  // Offline does not matter: nothing is spent by pausing.
  wk::Platform::SetReachable(false);
  wk::App::BroadcastPause(true);
  EXPECT_EQ(popups()->CountRequests("ShowPopUpInternet"), 0);
  wk::Platform::SetReachable(true);

  Press("PopupPause/_btnClose");
  EXPECT_EQ(game()->curState, StateGame::PLAYING);
  Run(2.1f);
  EXPECT_LT(game()->GetCurTime(), held) << "and runs again once the player closes the popup";
}

TEST_F(LeaveGameTest, NothingChangesWhereNoLevelIsBeingPlayed) {
  struct Case {
    const char* where;
    std::function<void()> setUp;
    StateGame state;
  };
  const Case cases[] = {
      {"home screen", [] {}, StateGame::PAUSE},
      {"pause popup already up",
       [this] {
         StartLevel(3);
         Press("UIGame/_btnSetting");
       },
       StateGame::PAUSE},
      {"booster offer holds the level",
       [this] {
         StartLevel(3);
         game()->GamePause();
         popups()->ShowPopupBooster(TypeBooster::ADDTIME);
       },
       StateGame::PAUSE},
      {"win popup",
       [this] {
         StartLevel(3);
         game()->GameWin();
       },
       StateGame::WIN},
      {"time-up popup",
       [this] {
         StartLevel(3);
         game()->SetTimePlay(1);
         ASSERT_TRUE(RunUntil([&] { return game()->curState == StateGame::LOSE; }, 3));
       },
       StateGame::LOSE},
      {"tutorial pointer up (the clock is held by it)",
       [this] { StartLevel(0); },
       StateGame::PLAYING},
      {"curtain of a skip (the skipped level is over from the press)",
       [this] {
         StartLevel(3);
         UIGame::instance()->ShowBtnSkip(true);  // after ten replays
         Press("UIGame/_btnSkipLevel");
         ASSERT_TRUE(curtain()->isLoading);
       },
       StateGame::PAUSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    Restart();
    c.setUp();
    Run(0.5f);
    Popup* top = popups()->TopPopup();
    const int pauses = popups()->CountRequests("ShowPopupPause(true)");
    wk::App::BroadcastPause(true);
    EXPECT_EQ(game()->curState, c.state);
    EXPECT_EQ(popups()->CountRequests("ShowPopupPause(true)"), pauses);
    wk::App::BroadcastPause(false);
    Run(0.5f);
    if (c.state != StateGame::PLAYING) {
      EXPECT_EQ(popups()->TopPopup(), top);
    }
  }
}

// The real game, as a phone sends it to the background for ten seconds and back.
TEST(LeaveGameBinary, BackgroundInALevelHoldsTheClockAndPlaysNoBurstOnReturn) {
  const auto dir = FreshTempDir("whiskers-leave-game");
  // No app-open ad on the way back (one would stand in front of the pause popup here).
  const std::string out = RunGame(dir, "--seed 5 --play-level 1",
                                  "0 ads appopen fill 0\n"
                                  "3 state\n"
                                  "3.5 background\n"
                                  "13.5 state\n"
                                  "13.5 foreground\n"
                                  "13.5 state\n"
                                  "13.6 state\n"
                                  "14 screenshot " + (dir / "back.png").string() + "\n"
                                  "14.1 press PopupPause/_btnClose\n"
                                  "16.5 state\n"
                                  "16.6 quit\n");
  const auto s = StatesIn(out);
  ASSERT_EQ(s.size(), 5u) << out;
  EXPECT_EQ(s[0]["state"], "PLAYING") << s[0].dump();
  const float before = s[0]["time"];
  for (int i : {1, 2, 3}) {
    EXPECT_EQ(s[i]["state"], "PAUSE") << i;
    EXPECT_EQ(s[i]["popups"], nlohmann::json::array({"PopupPause"})) << i;
    EXPECT_GE(s[i]["time"].get<float>(), before - 1) << "at most the second already begun";
  }
  EXPECT_EQ(s[3]["time"], s[1]["time"]) << "no burst of game time on return";
  EXPECT_TRUE(std::filesystem::exists(dir / "back.png"));
  EXPECT_EQ(s[4]["state"], "PLAYING");
  EXPECT_LT(s[4]["time"].get<float>(), s[3]["time"].get<float>());
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace whiskers::testing
