// The connectivity gate: actions behind it run at once online, and only after a retry that
// finds a connection otherwise.
#include <gtest/gtest.h>

#include "../progress/popup_fixture.h"

namespace whiskers {
namespace {

class Connectivity : public testing::PopupGame {
 protected:
  void Gate() {
    game->CheckInternet([this] { ++ran; });
  }
  int ran = 0;
};

TEST_F(Connectivity, OnlineTheActionRunsAtOnceAndThePopupNeverShows) {
  Gate();
  EXPECT_EQ(ran, 1);
  Run(1);
  EXPECT_FALSE(Open(internet));
  EXPECT_EQ(ran, 1);
}

TEST_F(Connectivity, OfflineTheActionWaitsForARetryThatFindsTheNetwork) {
  wk::Platform::SetReachable(false);
  Gate();
  EXPECT_EQ(ran, 0);
  ASSERT_TRUE(RunUntil([&] { return internet->isShown(); }, 1));
  EXPECT_TRUE(internet->hasPendingAction());

  // Still offline: the panel leaves, three checks, and it comes back with the action kept.
  ASSERT_TRUE(Press("PopupInternet/_btnRetry"));
  EXPECT_FALSE(internet->isShown());
  Run(0.25f);
  EXPECT_TRUE(internet->_loadingInternet->activeSelf());
  ASSERT_TRUE(RunUntil([&] { return internet->isShown(); }, 3));
  EXPECT_FALSE(internet->_loadingInternet->activeSelf());
  EXPECT_EQ(ran, 0);

  // Online again before the tap: after three waits of 0.5 s the popup goes and the action runs.
  wk::Platform::SetReachable(true);
  ASSERT_TRUE(Press("PopupInternet/_btnRetry"));
  const float took = SecondsUntil([&] { return ran == 1; }, 3);
  EXPECT_NEAR(took, 1.5f, 5 * kDt);
  EXPECT_FALSE(internet->_loadingInternet->activeSelf());
  ASSERT_TRUE(RunUntil([&] { return !Open(internet); }, 1));
  Run(1);
  EXPECT_EQ(ran, 1) << "once";
}

TEST_F(Connectivity, AGatedReplayRunsAfterTheRetry) {
  Play(3);
  RunOutOfTime();
  ASSERT_TRUE(PressOn(timeUp, "PopupTimeUp/btnNoThanks"));
  wk::Platform::SetReachable(false);
  const int starts = StartsLogged();
  ASSERT_TRUE(PressOn(lose, "PopupLose/_btnReplay"));
  Run(1);
  EXPECT_TRUE(Open(lose)) << "nothing happens offline";
  EXPECT_EQ(StartsLogged(), starts);
  wk::Platform::SetReachable(true);
  ASSERT_TRUE(PressOn(internet, "PopupInternet/_btnRetry"));
  ASSERT_TRUE(RunUntil([&] { return StartsLogged() == starts + 1; }, 4));
  EXPECT_TRUE(RunUntil([&] { return game->curState == StateGame::PLAYING; }));
}

TEST_F(Connectivity, TheTimeUpRingRunsOnBehindThePopupAndALateRetryRevivesNothing) {
  Play(3);
  RunOutOfTime();
  wk::Platform::SetReachable(false);
  ASSERT_TRUE(PressOn(timeUp, "PopupTimeUp/btnRevive"));
  EXPECT_TRUE(timeUp->isTrue) << "only a revive past the gate stops the ring";
  ASSERT_TRUE(RunUntil([&] { return Open(lose); }, 6));
  EXPECT_EQ(PreData::CurEnergy(), 4);
  wk::Platform::SetReachable(true);
  ASSERT_TRUE(PressOn(internet, "PopupInternet/_btnRetry"));
  Run(3);
  EXPECT_EQ(game->curState, StateGame::LOSE);
  EXPECT_EQ(game->GetCurTime(), 0);
  EXPECT_EQ(AdsManager::rewardRequests(), 0);
  EXPECT_TRUE(Open(lose));
  EXPECT_EQ(PreData::CurEnergy(), 4);
}

}  // namespace
}  // namespace whiskers
