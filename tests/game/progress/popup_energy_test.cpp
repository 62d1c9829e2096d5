// The two popups that sell energy for a rewarded ad, reached from the energy display's add
// button, the home play button and the lose popup's replay.
#include <gtest/gtest.h>

#include "game/progress/timer.h"
#include "popup_fixture.h"

namespace whiskers {
namespace {

// Checks what a rewarded ad brings in the two energy popups, and that closing them brings nothing.
// The add-energy popup opens from the energy display or with a caller's action, and pays out only
// after it has hidden. The out-of-energy popup is reached by losing on time and pressing replay;
// it grants at the press and starts the level again. Only the test that calls StartAds has an ad
// to close; in the others the reward follows the press by itself.
class EnergyPopups : public testing::PopupGame {
 protected:
  // The energy display as the home screen carries it, shown.
  Timer* ShowEnergyDisplay() {
    wk::Node* root = canvas->CreateChild("Energy");
    // Kept inactive while it is put together, so the Timer does not become active before its
    // button and texts are set.
    root->SetActive(false);
    auto* t = root->AddComponent<Timer>();
    t->btnAdd = root->CreateChild("btnAdd")->AddComponent<wk::Button>();
    t->energyText = root->CreateChild("energyText")->AddComponent<wk::Text>();
    t->timeText = root->CreateChild("timeText")->AddComponent<wk::Text>();
    root->SetActive(true);
    return t;
  }
};

TEST_F(EnergyPopups, AddButtonSellsOneEnergyForAnAd) {
  PreData::CurEnergy(0);
  Timer* timer = ShowEnergyDisplay();
  ASSERT_TRUE(timer->btnAdd->node()->activeSelf());
  timer->btnAdd->onClick.Invoke();
  EXPECT_TRUE(wk::DeviceLog::Contains("SHOW VIDEO REWARD"));
  ASSERT_TRUE(PressOn(addEnergy, "PopupAddEnergy/btnWatchAds"));
  EXPECT_TRUE(wk::DeviceLog::Contains("Show Reward Ads"));
  EXPECT_EQ(PreData::CurEnergy(), 0) << "granted once the popup has hidden";
  ASSERT_TRUE(RunUntil([&] { return !Open(addEnergy); }, 1));
  EXPECT_EQ(PreData::CurEnergy(), 1);
  EXPECT_EQ(timer->energyText->text, "1");
  EXPECT_FALSE(timer->btnAdd->node()->activeSelf());
}

TEST_F(EnergyPopups, ClosingOrAnAdClosedEarlyGrantsNothing) {
  PreData::CurEnergy(0);
  Timer* timer = ShowEnergyDisplay();
  timer->btnAdd->onClick.Invoke();
  ASSERT_TRUE(PressOn(addEnergy, "PopupAddEnergy/btnClose"));
  Run(1);
  EXPECT_FALSE(Open(addEnergy));
  EXPECT_EQ(PreData::CurEnergy(), 0);

  StartAds();
  timer->btnAdd->onClick.Invoke();
  ASSERT_TRUE(PressOn(addEnergy, "PopupAddEnergy/btnWatchAds"));
  ASSERT_EQ(testing::AdsRig::Showing(), "rewarded");
  // No time is run between the ad showing and its closing, so it cannot have reached its reward.
  ASSERT_TRUE(testing::AdsRig::Close()) << "closed before its reward";
  Run(1);
  EXPECT_TRUE(addEnergy->isShown()) << "the popup stays with its buttons";
  EXPECT_EQ(PreData::CurEnergy(), 0);
}

TEST_F(EnergyPopups, FromThePlayButtonTheAdStartsTheLevelWithTheCountStillZero) {
  PreData::CurEnergy(0);
  int started = 0;
  // With an action given, the ad runs it in place of adding energy, so the count stays at 0. The
  // action waits for the popup to hide, as the energy does.
  popups()->ShowPopupAddEnergy([&] { ++started; });
  ASSERT_TRUE(PressOn(addEnergy, "PopupAddEnergy/btnWatchAds"));
  EXPECT_EQ(started, 0);
  ASSERT_TRUE(RunUntil([&] { return started == 1; }, 1));
  EXPECT_EQ(PreData::CurEnergy(), 0);
  // Opened again with no action: its ad grants nothing at all.
  popups()->ShowPopupAddEnergy(nullptr);
  ASSERT_TRUE(PressOn(addEnergy, "PopupAddEnergy/btnWatchAds"));
  Run(1);
  // Still 1, so the action from the first opening is not kept for the next one.
  EXPECT_EQ(started, 1);
  EXPECT_EQ(PreData::CurEnergy(), 0);
}

TEST_F(EnergyPopups, OutOfEnergyAdGivesOneAndStartsTheLevelAgain) {
  // Starts with one energy, which is gone by the time replay is pressed. Reading 1 after the ad
  // therefore means 0 + 1.
  PreData::CurEnergy(1);
  Play(3);
  RunOutOfTime();
  ASSERT_TRUE(PressOn(timeUp, "PopupTimeUp/btnNoThanks"));
  ASSERT_TRUE(PressOn(lose, "PopupLose/_btnReplay"));
  ASSERT_TRUE(RunUntil([&] { return outOfEnergy->isShown(); }, 1));
  // Counted just before the ad, so the start logged by Play is not mistaken for the restart.
  const int starts = StartsLogged();
  ASSERT_TRUE(Press("PopupOutOfEnergy/btnWatchAds"));
  EXPECT_TRUE(wk::DeviceLog::Contains("Show Reward Ads"));
  EXPECT_EQ(PreData::CurEnergy(), 1);
  ASSERT_TRUE(RunUntil([&] { return game->curState == StateGame::PLAYING; }));
  EXPECT_EQ(StartsLogged(), starts + 1);
  EXPECT_EQ(PreData::CurLevel(), 3);
  // The clock had run out, so a full 60 shows a fresh start and not a resumed level.
  EXPECT_FLOAT_EQ(game->GetCurTime(), 60);
}

TEST_F(EnergyPopups, OutOfEnergyCloseGoesHome) {
  PreData::CurEnergy(0);
  Play(3);
  RunOutOfTime();
  ASSERT_TRUE(PressOn(timeUp, "PopupTimeUp/btnNoThanks"));
  ASSERT_TRUE(PressOn(lose, "PopupLose/_btnReplay"));
  // Taken before the press, so that one more init marks the return home.
  const int inits = UIManager::instance()->initCount();
  ASSERT_TRUE(PressOn(outOfEnergy, "PopupOutOfEnergy/btnClose"));
  ASSERT_TRUE(RunUntil([&] { return UIManager::instance()->initCount() == inits + 1; }));
  EXPECT_TRUE(board->listWormCurrent.empty()) << "the board was cleared";
  EXPECT_EQ(PreData::CurEnergy(), 0);
  EXPECT_EQ(AdsManager::rewardRequests(), 0);
}

}  // namespace
}  // namespace whiskers
