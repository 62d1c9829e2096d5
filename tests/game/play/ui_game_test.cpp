// The in-game display and the tutorial pointer: clock text, warning flash, frost, floating
// texts, the pause and skip flows, and the pointer gating taps and the clock.
#include <gtest/gtest.h>

#include "engine/renderer.h"
#include "engine/skeleton.h"
#include "engine/tween.h"
#include "game/play/ui_build.h"
#include "play_fixture.h"

namespace whiskers::testing {
namespace {

// These tests check what the player sees during a level: how the clock text is formed, how the
// timed effects start, restart and end, and how the pause, skip and tutorial flows act on the
// controller behind the display. Effects are read shortly before and after their expected end, so
// both a late and an early end would fail. The flows go through the buttons or their handlers,
// then look at state, saved level, popups and events. One test renders the screen and compares
// pixels to prove the drawing order.
constexpr int kPlainLevel = 3;

struct TimeCase {
  float time;
  const char* text;
};

// IntToTime is static and needs no scene, so this suite leaves out the play fixture.
class IntToTimeTest : public ::testing::TestWithParam<TimeCase> {};

// The expected texts fit minutes rounded down and seconds as the signed remainder: -65 / 60 goes
// down to -2 and leaves -5. In 119.5 the remainder 59.5 rounds to 60, so the minute goes from 1 to
// 2.
TEST_P(IntToTimeTest, MinutesAndSecondsWithAtLeastTwoDigits) {
  EXPECT_EQ(UIGame::IntToTime(GetParam().time), GetParam().text) << GetParam().time;
}

INSTANTIATE_TEST_SUITE_P(
    Table, IntToTimeTest,
    ::testing::Values(TimeCase{0, "00:00"}, TimeCase{9, "00:09"}, TimeCase{60, "01:00"},
                      TimeCase{125, "02:05"}, TimeCase{605, "10:05"}, TimeCase{6000, "100:00"},
                      // Negative clocks (a bone below zero) carry the sign in both parts.
                      TimeCase{-5, "-01:-05"}, TimeCase{-65, "-02:-05"}, TimeCase{-60, "-01:00"},
                      // Halves go to the even neighbour.
                      TimeCase{0.5f, "00:00"}, TimeCase{1.5f, "00:02"}, TimeCase{2.5f, "00:02"},
                      // A remainder that rounds to 60 is carried into the minutes.
                      TimeCase{59.6f, "01:00"}, TimeCase{119.5f, "02:00"}, TimeCase{59.4f, "00:59"},
                      TimeCase{-59.6f, "-02:00"}));

class UIGameTest : public PlayFixture {};

TEST_F(UIGameTest, WarningFlashRestartsEverySecondAndStopsAboveTenSeconds) {
  StartLevel(kPlainLevel);
  // The flash for 00:10 began at 50.0 s and is now 0.5 s old, past its peak and still fading, so
  // one tween is alive.
  Run(50.5f);
  ASSERT_EQ(Clock(), "00:10");
  wk::Image* flash = ui->_warning;
  EXPECT_TRUE(flash->node()->activeSelf());
  EXPECT_EQ(wk::TweenCount(flash), 1);
  // 0.4 s up, 0.4 s down: dark again before the next second begins.
  Run(0.45f);
  EXPECT_LT(flash->color.a, 0.01f);
  EXPECT_EQ(wk::TweenCount(flash), 0);
  Run(0.15f);  // 0.1 s into 00:09
  EXPECT_EQ(Clock(), "00:09");
  EXPECT_EQ(wk::TweenCount(flash), 1) << "restarted, not stacked";
  // A quarter of the 0.4 s rise has passed, enough to tell a new flash from one that stayed dark.
  EXPECT_GT(flash->color.a, 0.05f);
  // 9 + 10 = 19 is above the limit of 10, so once the begun second has ended the flash and the red
  // text must be gone.
  game->AddTimePlay(10);
  Run(1);  // the begun second ends at 19
  EXPECT_FALSE(game->isWarning);
  EXPECT_FALSE(flash->node()->activeSelf());
  EXPECT_TRUE(Near(ui->_textTime->color, ui->normal));
}

TEST_F(UIGameTest, FreezeOverlayFadesInWithIceThenOut) {
  StartLevel(kPlainLevel);
  ui->FreezeEffect(1, true);
  EXPECT_TRUE(ui->freeze_effect->node()->activeSelf());
  EXPECT_TRUE(ui->clock_freeze->node()->activeSelf());
  EXPECT_EQ(ui->ice->localScale.x, 0);
  // Three frames more than the one second asked for, so the fade has surely ended. The ice is
  // measured after a second step of the same length, as it is full only then.
  Run(1.05f);
  EXPECT_NEAR(ui->freeze_effect->color.a, 1, 1e-3);
  EXPECT_NEAR(ui->clock_freeze->color.a, 1, 1e-3);
  EXPECT_TRUE(Near(ui->_textTime->color, ui->colorFreeze));
  Run(1.05f);
  EXPECT_NEAR(ui->ice->localScale.x, 1, 1e-3);
  ui->FreezeEffect(1, false);
  Run(0.5f);
  // Halfway through the fade-out the overlay must still be active; switching it off at the start
  // would cut the fade.
  EXPECT_TRUE(ui->freeze_effect->node()->activeSelf());
  Run(0.6f);
  EXPECT_FALSE(ui->freeze_effect->node()->activeSelf());
  EXPECT_FALSE(ui->clock_freeze->node()->activeSelf());
  EXPECT_FALSE(ui->ice->activeSelf());
  EXPECT_TRUE(Near(ui->_textTime->color, ui->normal));
}

TEST_F(UIGameTest, DeActiveFreezeHidesAtOnceAndStopsTheFades) {
  StartLevel(kPlainLevel);
  ui->FreezeEffect(1, true);
  Run(0.3f);
  ui->DeActiveFreeze();
  ui->InitColorTime();
  // Stopped at 0.3 s, the whole fade-in with its ice would have needed about 2 s. Running that
  // long shows that no tween left behind brings the overlay or the frozen colour back.
  Run(2);
  EXPECT_FALSE(ui->freeze_effect->node()->activeSelf());
  EXPECT_FALSE(ui->ice->activeSelf());
  EXPECT_TRUE(Near(ui->_textTime->color, ui->normal));
}

// The first animation would end at 2.0 s, but the restart at 1.5 s replaces it along with its end
// action. The second ends at 3.5 s, between the reads at 3.4 s and 3.6 s.
TEST_F(UIGameTest, SecondBonusRestartsTheAnimationAndOnlyItsEndRuns) {
  StartLevel(kPlainLevel);
  int first = 0, second = 0;
  ui->ShowTimeBonus(30, [&] { ++first; });
  Run(1.5f);
  ui->ShowTimeBonus(30, [&] { ++second; });
  EXPECT_EQ(ui->_textBonusTime->node()->localScale.x, 0);
  Run(1.9f);
  EXPECT_EQ(second, 0);
  Run(0.2f);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(ui->_textBonusTime->node()->activeSelf());
}

// The end of the first bonus, due at 2.5 s, must not free a clock that the second one holds until
// 3.5 s. The sum is 60 + 30, less the one second that was already running, + 30 = 119, shown as
// 01:59.
TEST_F(UIGameTest, TwoAddTimesHoldTheClockUntilTheLastBonusEnds) {
  StartLevel(kPlainLevel);
  Run(0.5f);
  game->AddTimePlay(30);
  Run(1);
  game->AddTimePlay(30);
  Run(1.5f);
  EXPECT_TRUE(game->isPauseTime);
  Run(0.6f);
  EXPECT_FALSE(game->isPauseTime);
  EXPECT_EQ(Clock(), "01:59");
}

TEST_F(UIGameTest, PauseButtonPausesAndOpensThePausePopup) {
  StartLevel(kPlainLevel);
  Press("UIGame/_btnSetting");
  EXPECT_EQ(game->curState, StateGame::PAUSE);
  EXPECT_EQ(popups()->CountRequests("ShowPopupPause(true)"), 1);
}

TEST_F(UIGameTest, PauseAndSkipWaitOffline) {
  StartLevel(kPlainLevel);
  wk::Platform::SetReachable(false);
  Press("UIGame/_btnSetting");
  EXPECT_EQ(game->curState, StateGame::PLAYING);
  // The handler is called directly, because the skip button is still hidden on a first start.
  ui->OnClickNextLevel();
  EXPECT_EQ(PreData::CurLevel(), kPlainLevel);
  Run(0.5f);
  EXPECT_TRUE(popups()->PUInternet()->isShown());
}

// Offline the press does not reach the PAUSE state, so the connectivity popup itself has to hold
// the clock. The pause asked for is kept and carried out when a retry finds the network.
TEST_F(UIGameTest, OfflinePauseHoldsTheClockWhileTheConnectivityPopupIsUp) {
  StartLevel(kPlainLevel);
  Run(0.5f);
  wk::Platform::SetReachable(false);
  Press("UIGame/_btnSetting");
  PopupInternet* gate = popups()->PUInternet();
  ASSERT_TRUE(gate->node()->activeSelf());
  Run(20);
  EXPECT_EQ(Clock(), "00:59") << "only the second already begun";
  // A retry that still finds no network keeps holding it, through its checks too.
  ASSERT_TRUE(RunUntil([&] { return gate->isShown(); }, 1));
  gate->OnClickRetry();
  Run(3);
  EXPECT_EQ(Clock(), "00:59");
  wk::Platform::SetReachable(true);
  gate->OnClickRetry();
  ASSERT_TRUE(RunUntil([&] { return popups()->CountRequests("ShowPopupPause(true)") == 1; }, 3));
  EXPECT_EQ(game->curState, StateGame::PAUSE);
  EXPECT_EQ(Clock(), "00:59");
}

// A skip ends the level as a loss, asks for one interstitial ad and starts the next index. Its end
// event carries the index 3, where a win on the same level sends the displayed number 4.
TEST_F(UIGameTest, SkipCountsTheLevelAsLostAndStartsTheNextOne) {
  StartLevel(kPlainLevel);
  ui->OnClickNextLevel();
  RunWhileCurtain();
  EXPECT_EQ(AdsManager::interRequests(), 1);
  EXPECT_EQ(PreData::CurLevel(), kPlainLevel + 1);
  EXPECT_EQ(game->curState, StateGame::PLAYING);
  EXPECT_EQ(ui->_textLevel->text, "Level 5");
  auto ends = Events(sdk::AnalyticsClient::kEventLevelEnd);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].Param("level"), "3") << "the skip sends the index";
  EXPECT_EQ(ends[0].Param("success"), "False");
}

TEST_F(UIGameTest, SkipOnTheLastLevelGoesToTheFirst) {
  StartLevel(board->numberLevel - 1);
  ui->OnClickNextLevel();
  RunWhileCurtain();
  EXPECT_EQ(PreData::CurLevel(), 0);
  EXPECT_EQ(ui->_textLevel->text, "Level 1");
}

TEST_F(UIGameTest, FirstLevelPointerHoldsTheClockAndOnlyItsCatReacts) {
  StartLevel(0);
  ASSERT_TRUE(game->isTutorial);
  Tutorial* tut = game->tutorial;
  Worm* pointed = dynamic_cast<Worm*>(tut->cellSelected.get());
  ASSERT_NE(pointed, nullptr);
  // The level has two cats and the pointer may have picked either, so the other one is found by
  // comparison and not by its place.
  Worm* other = board->listWormInit.front() == pointed ? board->listWormInit.back() : board->listWormInit.front();
  EXPECT_TRUE(tut->mask->activeSelf());
  // Closing in over 1 s, then the paw loops.
  EXPECT_FALSE(tut->catHand->activeSelf());
  Run(1.1f);
  EXPECT_TRUE(tut->isPointing());
  EXPECT_TRUE(tut->catHand->activeSelf());
  EXPECT_NEAR(tut->focus->localScale.x, 2.5f, 1e-3);
  // More than 4 s have passed since the start, yet no second has been taken, so the clock was held
  // from its beginning.
  Run(3);
  EXPECT_EQ(Clock(), "01:00");
  // Pause and skip do nothing while the pointer is up.
  Press("UIGame/_btnSetting");
  EXPECT_EQ(game->curState, StateGame::PLAYING);
  EXPECT_TRUE(game->isTutorial);
  other->OnMouseDown();
  Frame();
  EXPECT_FALSE(other->_isMoving);
  // This tap ends the tutorial within the call: the mask and the paw go at once, while the focus
  // ring gets a quarter of a second to leave.
  pointed->OnMouseDown();
  EXPECT_FALSE(game->isTutorial);
  EXPECT_FALSE(tut->mask->activeSelf());
  EXPECT_FALSE(tut->catHand->activeSelf());
  Run(0.25f);
  EXPECT_FALSE(tut->focus->activeSelf());
  Run(1);
  // 1.25 s after the tap one second is gone, so the countdown began with a full second when the
  // pointer let go.
  EXPECT_EQ(Clock(), "00:59");
}

TEST_F(UIGameTest, ACatLeavingOverTheTopPassesUnderTheClock) {
  Data d;
  // Two equal levels, so that index 1 exists; index 0 would start the tutorial.
  for (int id : {1, 2}) {
    LevelData l;
    l.id = id;
    l.time = 60;
    l.RowSize = 2;
    l.ColSize = 3;
    l.arrayData = {{"NONE", 0}, {"W1", 0}, {"NONE", 0}, {"NONE", 0}, {"NONE", 0}, {"NONE", 0}};
    d.data.push_back(l);
  }
  ASSERT_TRUE(board->LoadDataFromJson(DataToJson(d), "one cat heading up"));
  ASSERT_TRUE(wk::Renderer::InitHeadless());
  StartLevel(1);  // the first level would point the tutorial at it
  Worm* cat = Cat(0, 1);
  ASSERT_NE(cat, nullptr);
  const wk::Vec2 clock = whiskers::ui::CanvasPosOf(ui->_textTime->node());
  auto head = [&] { return whiskers::ui::WorldToCanvas(cat->HeadAnim->node()->position().xy()); };
  cat->OnMouseDown();
  ASSERT_TRUE(RunUntil([&] { return head().y >= clock.y; }, 5)) << "the cat never reached the clock";
  const wk::Vec2 at{head().x, clock.y};
  wk::Renderer* r = wk::Renderer::Get();
  // Three pictures of the same moment, with no frame run between them so the cat stays put:
  // everything, then the world without the display, then the display without the world.
  r->DrawScene();
  const wk::Color seen = r->ReadPixel(at);
  ui->root()->SetActive(false);
  r->DrawScene();
  const wk::Color catAlone = r->ReadPixel(at);
  ui->root()->SetActive(true);
  wk::Camera::main()->SetEnabled(false);
  r->DrawScene();
  const wk::Color clockAlone = r->ReadPixel(at);
  // This guards the next check. If the cat and the clock had the same colour at this point, a
  // match with the clock would prove nothing about which one lies on top.
  EXPECT_FALSE(Near(catAlone, clockAlone)) << "the cat is drawn there";
  EXPECT_TRUE(Near(seen, clockAlone)) << "and the clock covers it";
  wk::Renderer::Shutdown();
}

// The cat is placed in world units and the pointer on the canvas, so both are brought to canvas
// units before comparing. A frame runs first to let the pointer take its place.
TEST_F(UIGameTest, PointerFollowsItsCatOnTheScreen) {
  StartLevel(0);
  Tutorial* tut = game->tutorial;
  Frame();
  wk::Vec2 expect = whiskers::ui::WorldToCanvas(tut->cellSelected->GetPos());
  wk::Vec2 at = whiskers::ui::CanvasPosOf(tut->node());
  EXPECT_NEAR(at.x, expect.x, 0.5f);
  EXPECT_NEAR(at.y, expect.y, 0.5f);
}

}  // namespace
}  // namespace whiskers::testing
