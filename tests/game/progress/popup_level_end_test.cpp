// The level-end flow as a player meets it: the time-up offer, the lose, win and pause popups,
// what each button costs and grants, and where it leads.
#include <gtest/gtest.h>

#include "popup_fixture.h"

namespace whiskers {
namespace {

using testing::AdsRig;
using testing::PopupGame;

// An empty subclass that gives these tests their own suite name. The popup pointers, the helpers
// and the one-cat levels all come from PopupGame, and the parameterised win suite further down
// derives from the same base.
class LevelEnd : public PopupGame {};

// --- time up ---

TEST_F(LevelEnd, TimeUpRingRunsOutIntoTheLosePopupAndCostsOneEnergy) {
  Play(3);
  RunOutOfTime();
  // Counted once the level is already lost, so the events of the level start do not enter the
  // comparison made after the ring has run out.
  const int events = static_cast<int>(sdk::AnalyticsClient::events().size());
  ASSERT_TRUE(RunUntil([&] { return timeUp->isShown(); }, 1));
  EXPECT_FLOAT_EQ(timeUp->timeCountDown, 5);
  // 2.2 s more, because the popup's entrance of about 0.3 s has already used part of the ring.
  // That makes 2.5 of 5 s gone and a fill of 0.5.
  Run(2.5f - 0.3f);  // the ring started when the popup was opened
  EXPECT_NEAR(timeUp->fill->fillAmount, 0.5f, 0.02f);
  EXPECT_EQ(PreData::CurEnergy(), 5) << "nothing is spent while the offer stands";

  // The other half of the ring, 5 - 2.5 = 2.5 s. If the lose popup does not open within 4 s the
  // helper returns -1, which fails the range check below, so no separate assertion is needed.
  const float left = SecondsUntil([&] { return Open(lose); }, 4);
  EXPECT_NEAR(left, 2.5f, 0.05f);
  EXPECT_FALSE(timeUp->isTrue);
  EXPECT_EQ(PreData::CurEnergy(), 4);
  EXPECT_FALSE(wk::DeviceLog::Contains("End Fail")) << "the ring running out writes no log";
  EXPECT_EQ(static_cast<int>(sdk::AnalyticsClient::events().size()), events) << "and sends no event";
  // Gives the time-up popup time to finish hiding, and a second charge made while it closes time
  // to show in the energy.
  Run(0.5f);
  EXPECT_FALSE(Open(timeUp));
  EXPECT_EQ(PreData::CurEnergy(), 4) << "spent once";
}

TEST_F(LevelEnd, NoThanksEndsTheLevelAtOnce) {
  Play(3);
  RunOutOfTime();
  // The popup is still entering when RunOutOfTime returns. PressOn waits until it is interactive,
  // since a press before that would be too early.
  ASSERT_TRUE(PressOn(timeUp, "PopupTimeUp/btnNoThanks"));
  EXPECT_TRUE(wk::DeviceLog::Contains("End Fail"));
  // Unlike the ring running out in the test above, the button both writes the log line and sends
  // one level-end event.
  auto ends = Events(sdk::AnalyticsClient::kEventLevelEnd);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].Param(sdk::AnalyticsClient::kParamLevel), "4") << "CurLevel + 1";
  EXPECT_EQ(ends[0].Param(sdk::AnalyticsClient::kParamSuccess), "False");
  EXPECT_EQ(PreData::CurEnergy(), 4);
  EXPECT_TRUE(Open(lose));
  // Six seconds outlast the whole 5 s ring. A ring still running would have ended by now and taken
  // a second energy, leaving 3.
  Run(6);
  EXPECT_EQ(PreData::CurEnergy(), 4) << "the ring stopped: no second loss";
}

TEST_F(LevelEnd, ReviveAddsThirtySecondsAndPlayGoesOn) {
  Play(3);
  RunOutOfTime();
  // The clock has to stand at 0 here for the 30 read below to be exactly what the revive added.
  ASSERT_EQ(game->GetCurTime(), 0);
  // StartAds is not called in this test, so no simulated ad is left open. The request is answered
  // by the time the press returns, and state and clock are checked without running the game in
  // between.
  ASSERT_TRUE(PressOn(timeUp, "PopupTimeUp/btnRevive"));
  EXPECT_EQ(AdsManager::rewardRequests(), 1);
  EXPECT_EQ(game->curState, StateGame::PLAYING) << "the stand-in's 'nothing available' still grants";
  EXPECT_FLOAT_EQ(game->GetCurTime(), 30);
  // Longer than the 5 s ring, to prove that it stopped, and long enough for the clock to count
  // down. About 24 of the 30 s should be left, and the bounds of 20 and 30 below leave slack for
  // the second in progress.
  Run(6);
  EXPECT_FALSE(Open(timeUp));
  EXPECT_FALSE(Open(lose)) << "the ring stopped when the revive was asked for";
  EXPECT_EQ(PreData::CurEnergy(), 5);
  EXPECT_LT(game->GetCurTime(), 30) << "the clock runs again";
  EXPECT_GT(game->GetCurTime(), 20);
}

TEST_F(LevelEnd, ReviveAdClosedEarlyGrantsNothingAndLeavesTheOffer) {
  // Loads the ads before the level starts. A rewarded ad then earns its reward after 1 s of
  // showing, so closing it right after the press is too early.
  StartAds();
  Play(3);
  RunOutOfTime();
  ASSERT_TRUE(PressOn(timeUp, "PopupTimeUp/btnRevive"));
  ASSERT_EQ(AdsRig::Showing(), "rewarded");
  ASSERT_TRUE(AdsRig::Close()) << "closed before its reward";
  // If the ring had merely paused for the ad, these 6 s would let it finish and open the lose
  // popup.
  Run(6);
  EXPECT_EQ(game->curState, StateGame::LOSE);
  EXPECT_EQ(game->GetCurTime(), 0);
  EXPECT_TRUE(timeUp->isShown()) << "buttons still there";
  EXPECT_FALSE(Open(lose)) << "and the ring no longer runs";
  ASSERT_TRUE(Press("PopupTimeUp/btnNoThanks"));
  EXPECT_TRUE(Open(lose));
  EXPECT_EQ(PreData::CurEnergy(), 4);
}

// --- energy spent by a loss ---

TEST_F(LevelEnd, ALossCostsOneEnergyNeverBelowZeroAndNothingWhileFree) {
  struct Case {
    const char* name;
    int energy;
    float freeSeconds;  // 0: no free period
    int after;
  };
  // Each row goes from the energy before the loss to the energy after it: 5 to 4, 1 to 0, 0 stays
  // 0, and 3 stays 3 while 1800 s of free time run. Whether the second number is lower also
  // decides if the "lost" label shows.
  const Case cases[] = {
      {"full", 5, 0, 4},
      {"last one", 1, 0, 0},
      {"none left", 0, 0, 0},
      {"free period", 3, 1800, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All four values are saved data and carry over from the round before, so each round sets
    // every one of them. The flag follows from the seconds: only the row with 1800 turns it on.
    PreData::CurEnergy(c.energy);
    PreData::IsFreeEnergy(c.freeSeconds > 0);
    PreData::CDFreeEnergyTime(c.freeSeconds);
    PreData::TimeGetFreeEnergy(wk::WallClock::NowUtc());
    Play(3);
    RunOutOfTime();
    // No button is pressed, so the 5 s ring has to run out first; 7 s leave room for that.
    ASSERT_TRUE(RunUntil([&] { return Open(lose); }, 7));
    EXPECT_EQ(PreData::CurEnergy(), c.after);
    EXPECT_EQ(lose->main->Find("lost")->activeSelf(), c.after < c.energy) << "the -1 only for a life taken";
    // Closed directly, without a button and what it would lead to. Left open, this popup could
    // satisfy the next round's wait before that round has been lost.
    lose->Hide();
    Run(0.5f);
  }
}

TEST_F(LevelEnd, AFreePeriodThatRanOutDuringPlayNoLongerCovers) {
  PreData::CurEnergy(3);
  // As the energy display left it when the level started: 60 s of free time.
  PreData::IsFreeEnergy(true);
  PreData::CDFreeEnergyTime(60);
  PreData::TimeGetFreeEnergy(wk::WallClock::NowUtc());
  // 90 s pass against 60 s granted, so the period is over by 30 s although the flag was last
  // written as true. The loss has to be judged by the times: 3 goes to 2.
  clock->Advance(std::chrono::seconds(90));
  Play(3);
  RunOutOfTime();
  ASSERT_TRUE(RunUntil([&] { return Open(lose); }, 7));
  EXPECT_EQ(PreData::CurEnergy(), 2);
}

TEST_F(LevelEnd, LeavingFullStartsTheNextEnergyFromTheLoss) {
  // Full since an hour ago, when the home screen was left.
  PreData::CurEnergy(5);
  PreData::CDEnergyTime(1800);
  PreData::TimeOffCDEnergy(wk::WallClock::NowUtc());
  // An hour is two countdowns of 1800 s. If the loss kept the old stamp, that hour would count
  // toward the next energy and give the lost one straight back.
  clock->Advance(std::chrono::hours(1));
  Play(3);
  RunOutOfTime();
  ASSERT_TRUE(RunUntil([&] { return Open(lose); }, 7));
  EXPECT_EQ(PreData::CurEnergy(), 4);
  EXPECT_FLOAT_EQ(PreData::CDEnergyTime(), 1800);
  EXPECT_DOUBLE_EQ(SecondsSince(*PreData::TimeOffCDEnergy()), 0) << "the hour spent full earns nothing";
}

// --- lose ---

TEST_F(LevelEnd, LoseReplayStartsAgainWithoutSpendingOrOffersEnergyAtZero) {
  // The loop value is the energy left after the loss. The rounds therefore begin with 2 and 1, and
  // "no thanks" takes one, leaving 1 in the first round and 0 in the second.
  for (int energy : {1, 0}) {
    SCOPED_TRACE(energy);
    PreData::CurEnergy(energy + 1);
    Play(3);
    RunOutOfTime();
    ASSERT_TRUE(PressOn(timeUp, "PopupTimeUp/btnNoThanks"));
    ASSERT_EQ(PreData::CurEnergy(), energy);
    // Taken after the level's own start was logged, so a difference of one can come only from the
    // replay.
    const int starts = StartsLogged();
    ASSERT_TRUE(PressOn(lose, "PopupLose/_btnReplay"));
    EXPECT_TRUE(wk::DeviceLog::Contains("TRY AGAIN!!!"));
    ASSERT_TRUE(RunUntil([&] { return !Open(lose); }, 1));
    if (energy == 0) {
      EXPECT_TRUE(Open(outOfEnergy));
      EXPECT_EQ(StartsLogged(), starts);
      outOfEnergy->Hide();
    } else {
      ASSERT_TRUE(RunUntil([&] { return game->curState == StateGame::PLAYING; }));
      // One new start at the same index with the full 60 s of the test levels shows a restart,
      // neither a resumed clock nor a step to the next level.
      EXPECT_EQ(StartsLogged(), starts + 1);
      EXPECT_EQ(PreData::CurLevel(), 3);
      EXPECT_FLOAT_EQ(game->GetCurTime(), 60);
      EXPECT_FALSE(Open(outOfEnergy));
    }
    EXPECT_EQ(PreData::CurEnergy(), energy) << "replay spends nothing";
    Run(1);
  }
}

TEST_F(LevelEnd, LoseHomeShowsAnInterstitialThenGoesHome) {
  StartAds();
  AdsManager::countAdsInter = 1;  // not the first request of the run
  Play(3);
  RunOutOfTime();
  ASSERT_TRUE(PressOn(timeUp, "PopupTimeUp/btnNoThanks"));
  // The home trip is recognised by initCount going up by one, so the count is taken before the
  // press.
  const int inits = UIManager::instance()->initCount();
  ASSERT_TRUE(PressOn(lose, "PopupLose/_btnHome"));
  ASSERT_EQ(AdsRig::Showing(), "inter");
  // A second passes with the ad still open. Leaving for home without waiting for the ad would
  // close the lose popup in this time.
  Run(1);
  EXPECT_TRUE(Open(lose)) << "home waits for the ad";
  EXPECT_FALSE(wk::UiPaths::Press("PopupLose/_btnHome")) << "one way out";
  ASSERT_TRUE(AdsRig::Close());
  ASSERT_TRUE(RunUntil([&] { return UIManager::instance()->initCount() == inits + 1; }));
  EXPECT_TRUE(RunUntil([&] { return !Open(lose); }, 1));
  EXPECT_EQ(Events("event_user_replay").size(), 1u);
  EXPECT_EQ(PreData::CurEnergy(), 4) << "the loss was the only cost";
}

// --- pause ---

TEST_F(LevelEnd, ClosingPauseAfterTheLastCatLeftWinsTheLevel) {
  Play(3);
  // The cat is tapped and the pause button pressed with no run of frames asked for in between, so
  // the cat is still on its way out when the level pauses.
  Cat(0, 0)->OnMouseDown();
  ASSERT_TRUE(Press("UIGame/_btnSetting"));
  ASSERT_EQ(game->curState, StateGame::PAUSE);
  ASSERT_TRUE(RunUntil([&] { return board->countWorm == 0; }, 5)) << "the cat runs off behind the popup";
  // Half a second in which a win check that ignored the pause would fire.
  Run(0.5f);
  EXPECT_EQ(game->curState, StateGame::PAUSE) << "no win while paused";
  EXPECT_FALSE(Open(win));
  // Closing the popup is where the missed win is caught up: with no cat left the state goes
  // straight to WIN, and the saved level moves from 3 to 4.
  ASSERT_TRUE(PressOn(pause, "PopupPause/_btnClose"));
  EXPECT_EQ(game->curState, StateGame::WIN);
  EXPECT_TRUE(Open(win));
  EXPECT_EQ(PreData::CurLevel(), 4);
}

TEST_F(LevelEnd, ClosingPauseWithCatsLeftResumesPlay) {
  Play(3);
  ASSERT_TRUE(Press("UIGame/_btnSetting"));
  Run(1.1f);  // a second already begun is still counted
  const float held = game->GetCurTime();
  Run(3);
  EXPECT_FLOAT_EQ(game->GetCurTime(), held) << "the clock waits while paused";
  ASSERT_TRUE(PressOn(pause, "PopupPause/_btnClose"));
  EXPECT_EQ(game->curState, StateGame::PLAYING);
  // Long enough for the clock to count on by at least a second, so a clock that stayed held would
  // show.
  Run(2.5f);
  EXPECT_LT(game->GetCurTime(), held);
  EXPECT_FALSE(Open(win));
}

TEST_F(LevelEnd, PauseHomeCostsOneEnergyPauseReplayNothing) {
  Play(3);
  ASSERT_TRUE(Press("UIGame/_btnSetting"));
  const int starts = StartsLogged();
  ASSERT_TRUE(PressOn(pause, "PopupPause/_btnReplay"));
  ASSERT_TRUE(RunUntil([&] { return game->curState == StateGame::PLAYING; }));
  EXPECT_EQ(StartsLogged(), starts + 1);
  EXPECT_EQ(PreData::CurEnergy(), 5);

  // A second pause within the same test. It starts from the energy of 5 that the replay left
  // untouched.
  ASSERT_TRUE(Press("UIGame/_btnSetting"));
  const int inits = UIManager::instance()->initCount();
  ASSERT_TRUE(PressOn(pause, "PopupPause/_btnHome"));
  ASSERT_TRUE(RunUntil([&] { return UIManager::instance()->initCount() == inits + 1; }));
  EXPECT_TRUE(wk::DeviceLog::Contains("End Fail"));
  // The list covers the whole test, so a size of one also proves that the replay above sent no
  // level-end event.
  auto ends = Events(sdk::AnalyticsClient::kEventLevelEnd);
  ASSERT_EQ(ends.size(), 1u);
  // Level index 3 is sent as "3" from the pause popup, while "no thanks" on the time-up popup
  // sends "4" for the same level.
  EXPECT_EQ(ends[0].Param(sdk::AnalyticsClient::kParamLevel), "3") << "the zero-based index here";
  EXPECT_EQ(PreData::CurEnergy(), 4);
}

// --- win ---

struct WinCase {
  // Becomes the last part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  int startIndex;     // level played; CurLevel after the win is the next index (0 after the last)
  const char* press;  // button pressed
  bool bonusShown;    // continue and double coins instead of next
  // The whole balance after the grant, which starts from 0: 100 for a win, 200 when doubled.
  int coins;
  float grantAt;      // seconds from the press to the coins
  // With "rate" the rating popup comes first, and once it is closed the next level starts as it
  // does with "next".
  const char* then;   // "next", "home" or "rate"
};

// PopupGame already brings in the base class of gtest, so only the parameter interface is added.
// TestWithParam would add that base a second time.
class WinPopup : public PopupGame, public ::testing::WithParamInterface<WinCase> {};

TEST_P(WinPopup, ButtonsCoinsAndWhatFollowByLevelIndex) {
  const WinCase& c = GetParam();
  AdsManager::countAdsInter = 1;
  WinLevel(c.startIndex);
  const int after = PreData::CurLevel();
  ASSERT_TRUE(RunUntil([&] { return win->isShown(); }, 1));
  EXPECT_EQ(win->_btnNext->node()->activeSelf(), !c.bonusShown);
  EXPECT_EQ(win->_btnContinue->node()->activeSelf(), c.bonusShown);
  EXPECT_EQ(win->_btnX2Bonus->node()->activeSelf(), c.bonusShown);
  EXPECT_TRUE(UIManager::instance()->isCoinOnTop());

  // Baselines taken after the win and before the press. The level just played has logged its own
  // start, so everything below is checked as a difference.
  const int starts = StartsLogged();
  const int inits = UIManager::instance()->initCount();
  const int inter = AdsManager::interRequests(), reward = AdsManager::rewardRequests();
  ASSERT_TRUE(Press(c.press));
  EXPECT_FALSE(win->isShown()) << "no second press";
  // Continue asks for one interstitial, double coins for one rewarded ad, next for neither. The
  // std::string is needed because == on two char pointers compares addresses, not text.
  EXPECT_EQ(AdsManager::interRequests() - inter, std::string(c.press) == "PopupWin/_btnContinue" ? 1 : 0);
  EXPECT_EQ(AdsManager::rewardRequests() - reward, std::string(c.press) == "PopupWin/_btnX2Bonus" ? 1 : 0);
  // The balance is 0 until the grant, so the first other reading marks the arrival. Time is
  // counted in whole frames, hence the tolerance of two and a half of them; if no coins come
  // within 3 s the result is -1 and the check fails.
  const float at = SecondsUntil([&] { return PreData::CurCoin() != 0; }, 3);
  EXPECT_NEAR(at, c.grantAt, 2.5f * kDt);
  EXPECT_EQ(PreData::CurCoin(), c.coins);
  EXPECT_EQ(PreData::CurLevel(), after) << "the popup never changes the level";

  const std::string then = c.then;
  if (then == "rate") {
    EXPECT_FALSE(Open(win));
    ASSERT_TRUE(Open(rate));
    EXPECT_FALSE(UIManager::instance()->isCoinOnTop()) << "the rating popup's dim covers the counter";
    Run(2);
    EXPECT_EQ(StartsLogged(), starts) << "the next level waits for the rating";
    // After this the case goes on into the "next" branch below, where exactly one level start is
    // expected. A start before the rating was closed would have failed the check above.
    ASSERT_TRUE(PressOn(rate, "PopupRateUs/_btnClose"));
  }
  if (then == "home") {
    ASSERT_TRUE(RunUntil([&] { return UIManager::instance()->initCount() == inits + 1; }));
    EXPECT_TRUE(RunUntil([&] { return popups()->CountRequests("ShowPopupDaily") == 1; }));
    EXPECT_EQ(StartsLogged(), starts);
  } else {
    ASSERT_TRUE(RunUntil([&] { return StartsLogged() == starts + 1; }));
    EXPECT_TRUE(RunUntil([&] { return game->curState == StateGame::PLAYING; }));
    EXPECT_EQ(PreData::CurLevel(), after);
    EXPECT_EQ(UIManager::instance()->initCount(), inits);
    EXPECT_FALSE(UIManager::instance()->isCoinOnTop()) << "the counter is back in its place";
  }
  EXPECT_FALSE(Open(win));
}

// The buttons fit the index after the win: 1, 2 and 0 show next, while 3 and 5 show continue and
// double. Index 14 is the last of the 15 levels, so the saved index wraps to 0 and play goes on
// with the first level.
INSTANTIATE_TEST_SUITE_P(
    ByIndex, WinPopup,
    ::testing::Values(
        WinCase{"first_level_next", 0, "PopupWin/_btnNext", false, 100, 1.1f, "next"},
        WinCase{"second_level_next_goes_home", 1, "PopupWin/_btnNext", false, 100, 1.1f, "home"},
        WinCase{"third_level_continue", 2, "PopupWin/_btnContinue", true, 100, 1.1f, "next"},
        WinCase{"third_level_double", 2, "PopupWin/_btnX2Bonus", true, 200, 1.1f, "next"},
        // After 1.1 s the popup hides; the coins arrive when it has hidden, with the rating.
        WinCase{"fifth_level_rating", 4, "PopupWin/_btnContinue", true, 100, 1.4f, "rate"},
        WinCase{"last_level_wraps", 14, "PopupWin/_btnNext", false, 100, 1.1f, "next"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelEnd, DoubleCoinsAdClosedEarlyGrantsNothingAndLeavesTheButtons) {
  StartAds();
  WinLevel(2);
  ASSERT_TRUE(PressOn(win, "PopupWin/_btnX2Bonus"));
  ASSERT_EQ(AdsRig::Showing(), "rewarded");
  ASSERT_TRUE(AdsRig::Close()) << "closed before its reward";
  // More than the 1.1 s a grant takes, so coins given by mistake would have arrived.
  Run(3);
  EXPECT_EQ(PreData::CurCoin(), 0);
  EXPECT_TRUE(win->isShown());
  ASSERT_TRUE(Press("PopupWin/_btnX2Bonus"));
  ASSERT_EQ(AdsRig::Showing(), "rewarded") << "the next one loaded meanwhile";
  // Just past the 1 s after which the ad earns its reward. Closing it now counts as watched, and
  // the next 1.5 s cover the delay until the coins arrive.
  Run(1.1f);
  ASSERT_TRUE(AdsRig::Close()) << "watched to its reward";
  Run(1.5f);
  EXPECT_EQ(PreData::CurCoin(), 200);
}

TEST_F(LevelEnd, WinPopupIsPressableAgainNextTime) {
  WinLevel(5);
  ASSERT_TRUE(PressOn(win, "PopupWin/_btnContinue"));
  ASSERT_TRUE(RunUntil([&] { return game->curState == StateGame::PLAYING; }));
  // The next level starts by itself, not through Play, so the short run that Play does for the new
  // cats has to be repeated here before one is tapped.
  Run(0.1f);
  Cat(0, 0)->OnMouseDown();
  ASSERT_TRUE(RunUntil([&] { return game->curState == StateGame::WIN; }));
  ASSERT_TRUE(PressOn(win, "PopupWin/_btnContinue"));
  // Both wins pay 100 into the same balance, so 200 means the second press on continue worked as
  // well as the first.
  ASSERT_TRUE(RunUntil([&] { return PreData::CurCoin() == 200; }, 3));
}

}  // namespace
}  // namespace whiskers
