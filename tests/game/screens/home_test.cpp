// The home screen as a player meets it: the story on the very first start only, the play button
// with and without energy, the daily badge across days, the coin counter's layer; and the warning
// banner and the lively buttons.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/app.h"
#include "engine/input.h"
#include "engine/skeleton.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "game/play/booster.h"
#include "game/play/booster_manager.h"
#include "game/play/ui_game.h"
#include "game/progress/popup_add_energy.h"
#include "game/progress/popup_pause.h"
#include "game/screens/jelly_button.h"
#include "game/screens/popup_setting.h"
#include "game/screens/popup_story.h"
#include "game/screens/popup_warning.h"
#include "game/screens/sound_manager.h"
#include "game/screens/ui_cat.h"
#include "game/services/popup_internet.h"
#include "sdk/ad_overlay.h"
#include "screens_fixture.h"

namespace whiskers::testing {
namespace {

using namespace std::chrono_literals;

class HomeTest : public ScreensFixture {};

class FirstStartTest : public ScreensFixture {
 protected:
  // The flags are set in the constructor because googletest runs it before SetUp(), where the
  // fixture brings the scene up. Set in a test body, they would come too late for that first
  // start.
  FirstStartTest() {
    firstStart = true;
    waitForFadeIn = false;  // the story's own clock starts with the scene
  }
  // Asked of the popup manager on each call and not kept, since Restart() brings the screens up
  // anew. It can be null, so the first test asserts on it before anything else reads through it.
  PopupStory* story() const { return popups()->popupStory.get(); }
};

TEST_F(FirstStartTest, StoryOpensOverHomeOnTheVeryFirstStartOnly) {
  ASSERT_NE(story(), nullptr);
  EXPECT_TRUE(story()->isShown());
  EXPECT_TRUE(home()->isShown()) << "the story lies over the home screen";
  // The default of 0 stands for a save without the key, so reading 1 proves that this start wrote
  // it. That mark is what the restart below finds.
  EXPECT_EQ(store().GetInt("First_Play", 0), 1);
  EXPECT_EQ(popups()->CountRequests("ShowPopupStory"), 1);

  // The save outlives the restart while the request counts begin again, so the 0 below speaks of
  // the second start alone.
  Restart();
  EXPECT_FALSE(popups()->popupStory->isShown());
  EXPECT_EQ(popups()->CountRequests("ShowPopupStory"), 0);
  EXPECT_TRUE(home()->isShown());
}

TEST_F(FirstStartTest, TheFirstCaptionCountsTheCatsInThePicture) {
  std::vector<CatPuppet*> cats;
  story()->node()->GetComponentsInChildren<CatPuppet>(cats);
  wk::Node* line = story()->node()->Find("main/tale/caption/line0");
  ASSERT_NE(line, nullptr);
  const std::string caption = line->GetComponent<wk::Text>()->text;
  const char* numbers[] = {"One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine"};
  ASSERT_GE(cats.size(), 1u);
  // Both bounds guard the lookup below: with no cats, size() - 1 would wrap round to a huge index,
  // and a tenth cat would read past the nine words.
  ASSERT_LE(cats.size(), 9u);
  // rfind() with position 0 can match only at the very start, so this is a prefix test. Three
  // puppets in the picture need a caption that begins "Three little cats".
  EXPECT_EQ(caption.rfind(std::string(numbers[cats.size() - 1]) + " little cats", 0), 0u) << caption;
}

TEST_F(FirstStartTest, SkipLiesWhollyAboveTheBottomBanner) {
  // The banner shows over the story from the first start; its strip swallows presses.
  wk::Node* skip = story()->btnSkip->node();
  // Half the height taken from the centre gives the button's lower edge. The canvas has its origin
  // in the middle, so its own bottom is at minus half its height, and the banner strip is measured
  // up from there.
  const float bottom = skip->position().y - skip->GetComponent<wk::UIRect>()->size.y / 2;
  EXPECT_GE(bottom, -wk::kCanvasHeight / 2 + sdk::AdBannerViews::kStripHeight);
}

TEST_F(FirstStartTest, SkipAppearsAfterThreeSecondsAndLeadsIntoTheFirstLevel) {
  wk::Image* skip = story()->uiBtnSkip;
  // Just short of the three seconds: the button must be both invisible and deaf to presses, so the
  // opacity and the refused press are checked together.
  Run(2.9f);
  EXPECT_LT(skip->color.a, 0.01f);
  EXPECT_FALSE(wk::UiPaths::Press("PopupStory/btnSkip")) << "an unseen button takes no tap";
  Run(0.6f);  // 3.5 s: half faded in
  EXPECT_NEAR(skip->color.a, 0.5f, 0.1f);
  Run(0.5f);  // 4 s: opaque
  EXPECT_NEAR(skip->color.a, 1, 0.1f);
  // Then it blinks between half and full opacity, and its label stays readable.
  wk::Text* label = story()->btnSkip->node()->GetChild(0)->GetComponent<wk::Text>();
  ASSERT_NE(label, nullptr);
  float low = 1, high = 0;
  for (int i = 0; i < 240; ++i) {  // four seconds: two blinks
    Frame();
    // The lowest and highest opacity over all the frames give the range of the blink, without the
    // test having to know at which moment each extreme falls.
    low = std::min(low, skip->color.a);
    high = std::max(high, skip->color.a);
    // An assertion and not an expectation, so a label that fades along stops the test at the first
    // such frame and does not fail up to 240 times.
    ASSERT_FLOAT_EQ(label->color.a, 1) << i;
  }
  EXPECT_NEAR(low, PopupStory::kSkipBlinkLow, 0.03f);
  EXPECT_NEAR(high, 1, 0.03f);

  wk::Node* sky = story()->node()->Find("main/tale/sky");
  ASSERT_NE(sky, nullptr);
  // A weak pointer watches the picture without owning it. A shared one held here would itself keep
  // the texture alive, and the expiry check at the end could not pass.
  std::weak_ptr<wk::Texture> skyPicture = sky->GetComponent<wk::Image>()->sprite;
  ASSERT_TRUE(Press("PopupStory/btnSkip"));
  // Checked before another frame runs: the button must be dead from the press itself, or a second
  // tap under the closing curtain could ask for the level again.
  EXPECT_FALSE(story()->btnSkip->interactable);
  EXPECT_FLOAT_EQ(story()->animator->timeScale, 0) << "the tale freezes";
  EXPECT_TRUE(curtain()->isLoading);
  ASSERT_TRUE(RunUntil([&] { return game()->curState == StateGame::PLAYING; }, 5));
  EXPECT_FALSE(story()->isShown());
  EXPECT_FALSE(home()->isShown());
  EXPECT_TRUE(UIGame::instance()->isShown());
  EXPECT_EQ(PreData::CurLevel(), 0);
  EXPECT_EQ(PreData::GetNumberReplayLevel(0), 1) << "the first level has started";
  EXPECT_TRUE(skyPicture.expired()) << "the story's pictures go once it has been told";
}

TEST_F(HomeTest, HomeShowsTheLevelToPlayAndItsCounters) {
  EXPECT_TRUE(home()->isShown());
  EXPECT_EQ(home()->_textLevel->text, "Level 1");
  EXPECT_EQ(screens()->_textCoin->text, "0");
  EXPECT_TRUE(screens()->cointPanel->activeInHierarchy());
  EXPECT_FALSE(UIGame::instance()->isShown());
  // Back home from a level.
  screens()->ShowUIHome(false);
  // The saved level is an index from zero and the label adds one, so 6 reads "Level 7". Init() is
  // what brings the changed save onto the screen here.
  PreData::CurLevel(6);
  PreData::CurCoin(340);
  screens()->Init();
  EXPECT_EQ(home()->_textLevel->text, "Level 7");
  EXPECT_EQ(screens()->_textCoin->text, "340");
}

TEST_F(HomeTest, PlayWithEnergyStartsTheLevelThroughTheCurtainAndSpendsNothing) {
  PreData::CurLevel(3);
  ASSERT_TRUE(Press("UIHome/_btnPlay"));
  EXPECT_TRUE(curtain()->isLoading);
  Run(0.5f);
  EXPECT_TRUE(home()->isShown()) << "covered first";
  EXPECT_EQ(PreData::GetNumberReplayLevel(3), 0);
  // The count of starts for index 3 marks the moment the level is set up behind the curtain.
  // Waiting for it, and not for a fixed time, lets the next lines look at the state between the
  // set-up and the reveal.
  ASSERT_TRUE(RunUntil([&] { return PreData::GetNumberReplayLevel(3) == 1; }, 3));
  EXPECT_FALSE(home()->isShown());
  EXPECT_EQ(game()->curState, StateGame::PAUSE) << "play starts when the curtain has gone";
  ASSERT_TRUE(RunUntil([&] { return game()->curState == StateGame::PLAYING; }, 3));
  EXPECT_FALSE(curtain()->isLoading);
  EXPECT_EQ(PreData::CurEnergy(), 5);
}

TEST_F(HomeTest, PlayWithoutEnergyOffersTheAdAndItsLevelStartsAtZero) {
  PreData::CurEnergy(0);
  ASSERT_TRUE(Press("UIHome/_btnPlay"));
  EXPECT_FALSE(curtain()->isLoading);
  EXPECT_EQ(popups()->CountRequests("ShowPopupAddEnergy"), 1);
  ASSERT_NE(popups()->popupAddEnergy, nullptr);
  EXPECT_TRUE(popups()->popupAddEnergy->node()->activeSelf());
  ASSERT_TRUE(popups()->popupAddEnergy->OnWatchAdsComplete);
  // Calling the popup's own callback stands in for an ad watched to its end, so the test needs no
  // ad service. The level then starts with energy still at 0: the ad pays for this one play and
  // adds nothing to the counter.
  popups()->popupAddEnergy->OnWatchAdsComplete();
  ASSERT_TRUE(RunUntil([&] { return game()->curState == StateGame::PLAYING; }, 5));
  EXPECT_EQ(PreData::CurEnergy(), 0);
}

TEST_F(HomeTest, HomeButtonsWaitForTheNetwork) {
  wk::Platform::SetReachable(false);
  for (const char* button : {"UIHome/_btnPlay", "UIHome/_btnSetting"}) {
    Restart();  // the connection popup covers the home screen once it is up
    // The press itself succeeds even offline. What waits is its action, which the connection popup
    // holds as pending, so neither the curtain nor the settings popup may appear.
    ASSERT_TRUE(Press(button));
    Run(0.5f);
    EXPECT_FALSE(curtain()->isLoading) << button;
    EXPECT_EQ(popups()->CountRequests("ShowPopupSetting(true)"), 0) << button;
    EXPECT_TRUE(popups()->PUInternet()->hasPendingAction()) << button;
  }
}

TEST_F(HomeTest, DailyBadgeFollowsTodaysClaimAcrossDays) {
  EXPECT_TRUE(Shown("UIHome/noticeClaim")) << "nothing claimed yet";
  PreData::TimeGetReward(LocalNow());
  PreData::DayClaimed(1);
  // The claim was written straight into the save, past the daily popup, so the home screen has to
  // be told to look again.
  home()->CheckClaimed();
  EXPECT_FALSE(Shown("UIHome/noticeClaim"));

  clock->Advance(24h);
  // Leaving and coming back is the only prompt the badge gets here. Without the pair of broadcasts
  // the test would not show that a resume notices the new date.
  wk::App::BroadcastPause(true);
  wk::App::BroadcastPause(false);
  EXPECT_TRUE(Shown("UIHome/noticeClaim")) << "a new day, seen on resume";
}

TEST_F(HomeTest, DailyBadgeComesBackWhenHomeIsShownOnALaterDay) {
  PreData::TimeGetReward(LocalNow());
  home()->CheckClaimed();
  screens()->ShowUIHome(false);
  clock->Advance(20h);  // 12:00 UTC at +7 h is 19:00: 20 hours on is the next calendar day
  // No resume and no direct CheckClaimed() this time: showing the screen must be enough to bring
  // the badge back.
  screens()->ShowUIHome(true);
  EXPECT_TRUE(Shown("UIHome/noticeClaim"));
}

// One row of the table: the day count stored at the claim, how far the clock then moves (a
// negative value moves it back), and the two counters expected once the home screen has checked.
struct CycleCase {
  int dayClaimed;
  std::chrono::hours since;
  int dayClaimedAfter;
  int rewardDayAfter;
};

class DailyCycleTest : public HomeTest, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(DailyCycleTest, SeventhClaimStartsANewCycleOnALaterDayOnly) {
  const CycleCase& c = GetParam();
  // The claim is stamped before the clock moves, so c.since is exactly the gap that CheckClaimed()
  // sees.
  PreData::TimeGetReward(LocalNow());
  PreData::DayClaimed(c.dayClaimed);
  PreData::RewardDay(c.dayClaimed);
  clock->Advance(c.since);
  home()->CheckClaimed();
  EXPECT_EQ(PreData::DayClaimed(), c.dayClaimedAfter);
  EXPECT_EQ(PreData::RewardDay(), c.rewardDayAfter);
}

// Seven claims stay at 7 on the same day and fall to 0 a day later. Six stay at 6 even a day
// later, since the cycle is not full. The last row sets the clock back a day, and a full cycle
// starts anew there too.
INSTANTIATE_TEST_SUITE_P(Table, DailyCycleTest,
                         ::testing::Values(CycleCase{7, 0h, 7, 7}, CycleCase{7, 24h, 0, 0},
                                           CycleCase{6, 24h, 6, 6}, CycleCase{7, -24h, 0, 0}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(HomeTest, CoinCounterRisesOverPopupsThatPayAndGoesBackToItsLayer) {
  UIManager* m = screens();
  wk::Node* coins = m->cointPanel.get();
  const int index = m->indexCoint;
  EXPECT_EQ(coins->GetSiblingIndex(), index);
  m->ShowUIHome(false);
  EXPECT_FALSE(coins->activeSelf()) << "no counter over the board";
  m->ShowCoinUnder(true);
  // The last sibling is drawn on top, so with nine children the counter would have to sit at index
  // 8.
  EXPECT_EQ(coins->GetSiblingIndex(), coins->parent()->childCount() - 1);
  EXPECT_TRUE(coins->activeSelf());
  m->ShowCoinUnder(false);
  // Returning to the remembered index matters as much as hiding: a counter left last among its
  // siblings would lie over later popups.
  EXPECT_EQ(coins->GetSiblingIndex(), index);
  EXPECT_FALSE(coins->activeSelf());
}

TEST_F(HomeTest, ADamagedSaveReadsLevelOneAndNoNegativeCounts) {
  // One value below the range of levels and one far above it, as both must end at the first level.
  for (int stored : {-7, 9999}) {
    SCOPED_TRACE(stored);
    PreData::CurLevel(stored);
    PreData::CurCoin(-50);
    PreData::NumFreeze(-3);
    PreData::SetBoosterUnlock(TypeBooster::FREEZE);
    // Emptied before the restart, so the counts of exactly one below belong to this round and not
    // to the one before.
    wk::DeviceLog::ClearCaptured();
    Restart();
    EXPECT_EQ(screens()->_textCoin->text, "0");
    // Only the negative index is expected to read right on the home screen already. For 9999 the
    // label is checked after the level has been started.
    if (stored < 0) {
      EXPECT_EQ(home()->_textLevel->text, "Level 1");
    }
    ASSERT_TRUE(Press("UIHome/_btnPlay"));
    ASSERT_TRUE(RunUntil([&] { return !curtain()->isLoading; }, 5));
    EXPECT_EQ(PreData::CurLevel(), 0);
    EXPECT_EQ(UIGame::instance()->_textLevel->text, "Level 1");
    EXPECT_EQ(wk::DeviceLog::Count("Stored Cur_Level " + std::to_string(stored) + " is outside the level file"), 1);
    EXPECT_EQ(PreData::CurCoin(), 0);
    // The default of 1 differs from the value expected, so a key that was merely missing would
    // fail here. Only a 0 really written to the save passes.
    EXPECT_EQ(store().GetInt("Cur_Coin", 1), 0) << "mended in the save";
    EXPECT_EQ(wk::DeviceLog::Count("Stored Cur_Coin is -50"), 1);
    Booster* freeze = nullptr;
    for (Booster* b : BoosterManager::instance()->arrBoosters)
      if (b->type == TypeBooster::FREEZE) freeze = b;
    ASSERT_NE(freeze, nullptr);
    EXPECT_EQ(freeze->turnText->text, "0");
    EXPECT_TRUE(freeze->add->activeSelf()) << "no turns: the add sign";
    EXPECT_EQ(PreData::NumFreeze(), 0);
  }
}

TEST_F(HomeTest, ScreenFadesInFromBlackWhenTheMainSceneStarts) {
  // The fixture otherwise waits the fade out before a test begins. With that turned off, the
  // restart hands over the first frames, while the mask is still nearly black.
  waitForFadeIn = false;
  Restart();
  wk::Image* mask = screens()->mask.get();
  ASSERT_TRUE(mask->node()->activeSelf());
  EXPECT_GT(mask->color.a, 0.9f);
  Run(0.5f);
  EXPECT_NEAR(mask->color.a, 0.5f, 0.05f);
  Run(0.6f);
  // At 1.1 s the mask must be switched off and not just transparent, because it takes taps for as
  // long as it is active.
  EXPECT_FALSE(mask->node()->activeSelf());
}

TEST_F(HomeTest, WarningBannerHoldsTheClockAndCatTapsForItsLengthThenLetsGo) {
  GameController* gc = game();
  gc->_isHardLevel = true;
  PopupWarning* banner = popups()->popupWarning.get();
  popups()->ShowPopupWarning();
  EXPECT_TRUE(gc->isPauseTime);
  EXPECT_TRUE(banner->isShown());
  Run(1.5f);
  EXPECT_EQ(banner->warningText->text, "WARNING!!!");
  // The sign has landed on the band, so it covers nothing the band does not (the board's top
  // row of cats, above the band, stays in view).
  const auto rectOf = [](wk::Node* n) {
    // Returns the left, bottom, right and top edges, worked out from the centre. They are local
    // positions, so comparing two of them means something only while both nodes share a parent.
    const wk::Vec2 size = n->GetComponent<wk::UIRect>()->size;
    const wk::Vec3 at = n->localPosition;
    return std::array<float, 4>{at.x - size.x / 2, at.y - size.y / 2, at.x + size.x / 2, at.y + size.y / 2};
  };
  const auto sign = rectOf(banner->arrBanner[1]);
  const auto band = rectOf(banner->arrBanner[0]);
  EXPECT_GE(sign[0], band[0]);
  EXPECT_GE(sign[1], band[1]);
  EXPECT_LE(sign[2], band[2]);
  EXPECT_LE(sign[3], band[3]);
  // The banner was asked for 1.5 s of game time ago, so this is the moment it began, and the 3.6 s
  // below is its whole length and not the remainder.
  const double start = now - 1.5;
  ASSERT_TRUE(RunUntil([&] { return !gc->isPauseTime; }, 6));
  EXPECT_NEAR(now - start, 3.6, 0.15);
  EXPECT_FALSE(gc->_isHardLevel);
  EXPECT_FALSE(banner->isShown());
  // The player may pause while it plays: the pause popup is drawn over it.
  ASSERT_EQ(banner->node()->parent(), popups()->popupPause->node()->parent());
  // Sibling indices can be compared only under one parent, which is why the parents are asserted
  // equal first. The higher index is drawn later and so on top.
  EXPECT_GT(popups()->popupPause->node()->GetSiblingIndex(), banner->node()->GetSiblingIndex());
}

TEST_F(HomeTest, LightSweepCutShortByAHideStartsAgainFromItsOwnStart) {
  auto* jelly = wk::UiPaths::Find("UIHome/_btnPlay")->GetComponent<JellyButton>();
  wk::Node* strip = jelly->lightSweep;
  // One hide and show puts the strip at its starting place, so the x read next is the true start
  // of a sweep and not some point along it.
  screens()->ShowUIHome(false);
  screens()->ShowUIHome(true);
  const float start = strip->localPosition.x;
  ASSERT_LT(start, 0) << "the home screen has been hidden once already, at rest";
  // Hidden once mid-sweep and once while resting at the far side.
  for (const float cut : {start / 2, -start}) {
    // With a start of -100 the cuts fall at -50, on the way across, and at 100, the far side. In
    // the second round the strip already rests there from the sweep before.
    ASSERT_TRUE(RunUntil([&] { return strip->localPosition.x >= cut; }, 5));
    screens()->ShowUIHome(false);
    screens()->ShowUIHome(true);
    EXPECT_FLOAT_EQ(strip->localPosition.x, start);
    // Two frames more than the sweep lasts, so that rounding in the frame times cannot leave the
    // strip just short of its end.
    Run(jelly->sweepDuration + 2 * kDt);
    EXPECT_FLOAT_EQ(strip->localPosition.x, -start) << "a whole sweep across";
  }
}

TEST_F(HomeTest, QuickPressAndReleaseReturnsAJellyButtonToExactlyItsScale) {
  Run(1.1f);  // the fade from black takes taps while it lasts
  wk::Node* btn = wk::UiPaths::Find("UIHome/_btnSetting");
  auto* jelly = btn->GetComponent<JellyButton>();
  ASSERT_NE(jelly, nullptr);
  const wk::Vec2 start = btn->localScale;
  wk::Vec2 at;
  ASSERT_TRUE(wk::UiPaths::CanvasPosition("UIHome/_btnSetting", &at));
  // The pointer is driven by hand because a press by path gives no hold in between. Three frames
  // are enough to start the squash, and the release then cuts it short.
  wk::Input::InjectPointerDown(at);
  Frame();
  Frame();
  Frame();
  EXPECT_LT(btn->localScale.x, start.x) << "squashed while held";
  wk::Input::InjectPointerUp(at);
  Run(0.5f);
  // Exact equality is meant: a small remainder after each quick tap would add up and slowly change
  // the button's size.
  EXPECT_EQ(btn->localScale, start);
  EXPECT_EQ(popups()->CountRequests("ShowPopupSetting(true)"), 1) << "and it clicked";
}

}  // namespace
}  // namespace whiskers::testing

namespace whiskers::testing {
namespace {

TEST_F(FirstStartTest, OnceTheTaleHasEndedATapAnywhereSkips) {
  wk::Vec2 sky{0, 200};  // the night sky, far from the skip button
  // By now the skip button has long been showing, so this proves that a tap elsewhere waits for
  // the end of the tale and not for the button.
  Run(6);
  wk::Input::InjectTap(sky);
  Run(0.2f);
  EXPECT_FALSE(curtain()->isLoading) << "the tale is still being told";
  EXPECT_TRUE(story()->btnSkip->interactable);
  ASSERT_TRUE(RunUntil([&] { return story()->taleEnded(); }, PopupStory::kStoryLength));
  wk::Input::InjectTap(sky);
  Run(0.2f);
  EXPECT_TRUE(curtain()->isLoading);
  EXPECT_FALSE(story()->btnSkip->interactable);
  ASSERT_TRUE(RunUntil([&] { return game()->curState == StateGame::PLAYING; }, 5));
  EXPECT_FALSE(story()->isShown());
}

TEST_F(FirstStartTest, BackKeySkipsTheStoryOnlyOnceTheSkipButtonShows) {
  Run(1);
  wk::Input::InjectKey(wk::Key::Escape);
  Run(0.2f);
  EXPECT_FALSE(curtain()->isLoading);
  EXPECT_TRUE(story()->isShown());
  // The story's clock stands at 1 + 0.2 + 2.5 = 3.7 s here, past the three seconds at which the
  // button starts to show though before it is fully opaque.
  Run(2.5f);
  wk::Input::InjectKey(wk::Key::Escape);
  Run(0.2f);
  EXPECT_TRUE(curtain()->isLoading);
  ASSERT_TRUE(RunUntil([&] { return game()->curState == StateGame::PLAYING; }, 5));
  EXPECT_FALSE(story()->isShown());
}

TEST_F(HomeTest, BackKeyClosesTheTopPopupOrPausesTheLevel) {
  popups()->ShowPopupSetting(true);
  Run(0.5f);
  wk::Input::InjectKey(wk::Key::Escape);
  Run(0.5f);
  EXPECT_FALSE(popups()->popupSetting->node()->activeSelf());

  PreData::CurLevel(3);
  // The settings popup is gone by now, so the same key finds nothing to close and must pause the
  // level instead.
  home()->LoadGame();
  ASSERT_TRUE(RunUntil([&] { return game()->curState == StateGame::PLAYING; }, 5));
  wk::Input::InjectKey(wk::Key::Escape);
  Run(0.1f);
  EXPECT_EQ(popups()->CountRequests("ShowPopupPause(true)"), 1);
  EXPECT_EQ(game()->curState, StateGame::PAUSE);
}

}  // namespace
}  // namespace whiskers::testing
