// The level play controller as a player meets it: the clock, pauses, time bonus and penalty,
// hard levels, the skip button, the two level ends, the player id and the connectivity gate.
#include <gtest/gtest.h>

#include "play_fixture.h"

namespace whiskers::testing {
namespace {

// These tests drive the level controller by simulated frames of 1/60 s and read the results back
// from the display text, the popup request log, the saved progress and the analytics events.
// StartLevel starts a level and waits out the curtain, so a test's time counts from a clock that
// has just begun. The controller holds the clock in two ways, by curState and by isPauseTime, and
// many tests check how one of them meets a second already running. Reads are placed away from
// whole seconds, so a frame of rounding cannot change them.
constexpr int kPlainLevel = 3;  // no tutorial, no claim, not a hard level

// Adds nothing to PlayFixture. It names the suite and gives the parameterised suites below the
// same scene and helpers.
class GameControllerTest : public PlayFixture {};

// The fixture has run one frame, so start-up is over and no level has been chosen. The two holds
// are separate here: the state is PAUSE while isPauseTime, the hold used by bonuses and warnings,
// stays off.
TEST_F(GameControllerTest, StartsAtHomeWithTheFrameRateBannerAndPaused) {
  EXPECT_EQ(game->curState, StateGame::PAUSE);
  EXPECT_EQ(wk::Platform::TargetFrameRate(), 60);
  EXPECT_FALSE(ui->isShown());
  EXPECT_FALSE(game->isPauseTime);
}

TEST_F(GameControllerTest, ClockOfASixtySecondLevelReadSecondBySecond) {
  StartLevel(kPlainLevel);
  ASSERT_EQ(game->curState, StateGame::PLAYING);
  EXPECT_TRUE(ui->isShown());
  EXPECT_EQ(ui->_textLevel->text, "Level 4");
  // Read in the middle of each second, away from the frame on which a second ends.
  Run(0.5f);
  // Sixty passes of one second, begun at 0.5 s, end at 60.5 s, half a second after the clock ran
  // out. The warning includes 10 itself: no warning at 00:11, red text at 00:10.
  for (int left = 60; left >= 1; --left) {
    SCOPED_TRACE(left);
    ASSERT_EQ(Clock(), UIGame::IntToTime(static_cast<float>(left)));
    EXPECT_EQ(game->isWarning, left <= 10);
    EXPECT_EQ(Near(ui->_textTime->color, ui->warning), left <= 10);
    EXPECT_EQ(game->curState, StateGame::PLAYING);
    Run(1);
  }
  EXPECT_EQ(Clock(), "00:00");
  EXPECT_EQ(game->curState, StateGame::LOSE);
  EXPECT_EQ(popups()->CountRequests("ShowPopupTimeUp(true)"), 1);
  EXPECT_TRUE(wk::DeviceLog::Contains("Countdown finished!"));
}

// A pause does not cut a second short. Paused at 0.5 s, the running second still ends at 1.0 s and
// gives 00:59, then nothing more is taken. Resuming begins a whole new second, so 0.9 s later the
// clock has not moved and at 1.2 s it reads 00:58.
TEST_F(GameControllerTest, PauseInTheMiddleOfASecondCountsThatSecondThenHolds) {
  StartLevel(kPlainLevel);
  Run(0.5f);
  ASSERT_EQ(Clock(), "01:00");
  game->GamePause();
  Run(0.7f);
  EXPECT_EQ(Clock(), "00:59");
  Run(5);
  EXPECT_EQ(Clock(), "00:59");
  game->ChangeState(StateGame::PLAYING);
  Run(0.9f);
  EXPECT_EQ(Clock(), "00:59");
  Run(0.3f);
  EXPECT_EQ(Clock(), "00:58");
}

TEST_F(GameControllerTest, AddTimeInTheWarningHoldsTheClockForTheBonusAndEndsTheWarning) {
  StartLevel(kPlainLevel);
  // 52 whole seconds are gone, 60 - 52 = 8, and the ninth of the last ten is half over.
  Run(52.5f);
  ASSERT_EQ(Clock(), "00:08");
  ASSERT_TRUE(game->isWarning);
  game->AddTimePlay(30);
  EXPECT_TRUE(game->isPauseTime);
  // The bonus is in the stored time at once, 8 + 30 = 38, before the display or the warning is
  // looked at again.
  EXPECT_EQ(game->GetCurTime(), 38);
  // The second already begun at 00:08 still ends; the clock then rests under the bonus.
  Run(1);
  EXPECT_EQ(Clock(), "00:37");
  EXPECT_FALSE(game->isWarning);
  EXPECT_FALSE(ui->_warning->node()->activeSelf());
  Run(0.9f);  // the bonus animation lasts 2 s from the press
  EXPECT_TRUE(game->isPauseTime);
  EXPECT_EQ(Clock(), "00:37");
  Run(0.2f);
  EXPECT_FALSE(game->isPauseTime);
  EXPECT_EQ(Clock(), "00:37");
  // The hold ended 2 s after the press and a new second began there. This read is 3.2 s after the
  // press, so that one second has been taken: 37 - 1 = 36.
  Run(1.1f);
  EXPECT_EQ(Clock(), "00:36");
}

// at is the number of seconds left when the bone is hit; shown and state are what the penalty must
// leave in the same call, with no frame run in between.
struct BoneCase {
  float at;
  const char* shown;
  StateGame state;
};

class BonePenaltyTest : public GameControllerTest, public ::testing::WithParamInterface<BoneCase> {};

TEST_P(BonePenaltyTest, TakesTenSecondsAtOnceAndShowsThePenaltyAtTheBone) {
  const BoneCase& c = GetParam();
  StartLevel(kPlainLevel);
  // Turns seconds left into time played, plus half a second to stay clear of the tick: for 12 left
  // it runs 48.5 s.
  Run(60 - c.at + 0.5f);
  ASSERT_EQ(Clock(), UIGame::IntToTime(c.at));
  // An empty cell of the test level gives the place for the floating text, as the level holds no
  // bone.
  wk::Node* bone = board->GetCell(2, 3)->node();
  game->MinuteTimePlay(10, bone);
  EXPECT_EQ(Clock(), c.shown);
  EXPECT_EQ(game->curState, c.state);
  EXPECT_TRUE(ui->_textMinuteTime->node()->activeSelf());
  EXPECT_EQ(ui->_textMinuteTime->text, "-10s");
  Run(1);
  EXPECT_FALSE(ui->_textMinuteTime->node()->activeSelf());
  // With 12 left the level goes on from 2, and the second run above still leaves time. With 9
  // left, 9 - 10 is below zero: the clock shows 00:00 and the time-up popup is asked for once.
  EXPECT_EQ(popups()->CountRequests("ShowPopupTimeUp(true)"), c.state == StateGame::LOSE ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Bones, BonePenaltyTest,
                         ::testing::Values(BoneCase{12, "00:02", StateGame::PLAYING},
                                           BoneCase{9, "00:00", StateGame::LOSE}));

struct HardCase {
  int index;
  bool hard;
};

class HardLevelTest : public GameControllerTest, public ::testing::WithParamInterface<HardCase> {};

// Hard levels are those whose displayed number divides by five: index 4 is level 5 and index 9 is
// level 10, while 5 and 6 are plain. The plain cases stop early, having no warning to follow.
TEST_P(HardLevelTest, EveryFifthLevelHoldsTapsAndClockUntilTheWarningHasGone) {
  const HardCase& c = GetParam();
  StartLevel(c.index);
  if (!c.hard) {
    Run(1);
    EXPECT_FALSE(game->_isHardLevel);
    EXPECT_EQ(popups()->CountRequests("ShowPopupWarning"), 0);
    return;
  }
  EXPECT_TRUE(game->_isHardLevel);
  ASSERT_TRUE(RunUntil([&] { return popups()->CountRequests("ShowPopupWarning") == 1; }, 1));
  EXPECT_TRUE(PopupWarning::instance()->isShown());
  EXPECT_TRUE(game->isPauseTime);
  Worm* cat = Cat(0, 0);
  cat->OnMouseDown();
  Frame();
  EXPECT_FALSE(cat->_isMoving) << "taps on cats wait for the warning";
  // Without this wait the second begun earlier could end between the two clock reads, and the
  // comparison below would fail although the hold works.
  Run(0.6f);  // the second begun before the warning still ends
  const std::string held = Clock();
  Run(2);
  EXPECT_EQ(PopupWarning::instance()->warningText->text, "WARNING!!!");
  // The clock did not move while the warning was up.
  EXPECT_EQ(Clock(), held);
  ASSERT_TRUE(RunUntil([&] { return !game->_isHardLevel; }, 3));
  EXPECT_FALSE(game->isPauseTime);
  EXPECT_FALSE(PopupWarning::instance()->isShown());
  // The same tap on the same cat now moves it, which shows that the warning held it earlier and
  // not its place on the board.
  cat->OnMouseDown();
  Frame();
  EXPECT_TRUE(cat->_isMoving);
}

INSTANTIATE_TEST_SUITE_P(Levels, HardLevelTest,
                         ::testing::Values(HardCase{4, true}, HardCase{9, true}, HardCase{5, false},
                                           HardCase{6, false}));

// The end of a bonus clears isPauseTime. If the bonus of the old level outlived the restart, its
// end would free the clock in the middle of the new level's warning, so the restart has to drop
// it.
TEST_F(GameControllerTest, ABonusInFlightAtALevelStartDoesNotReleaseTheNextHold) {
  StartLevel(kPlainLevel);
  Run(0.5f);
  game->AddTimePlay(30);
  StartLevel(4);  // a hard level: its warning holds the clock
  EXPECT_FALSE(ui->_textBonusTime->node()->activeSelf());
  ASSERT_TRUE(RunUntil([&] { return PopupWarning::instance()->isShown(); }, 1));
  // 120 frames are 2 s, the length of a bonus animation. The flag is checked frame by frame,
  // because a short release in between would not show in a single read at the end.
  for (int i = 0; i < 120 && PopupWarning::instance()->isShown(); ++i) {
    ASSERT_TRUE(game->isPauseTime) << "frame " << i;
    Frame();
  }
}

// The count belongs to one level and includes the first start, so the button comes with the tenth
// start, not after ten replays. The next level begins its own count and hides the button again.
TEST_F(GameControllerTest, SkipButtonAppearsOnTheTenthStartOfTheSameLevel) {
  for (int start = 1; start <= 10; ++start) {
    StartLevel(kPlainLevel);
    EXPECT_EQ(PreData::GetNumberReplayLevel(kPlainLevel), start);
    EXPECT_EQ(ui->_btnSkipLevel->node()->activeSelf(), start >= 10) << "start " << start;
  }
  StartLevel(kPlainLevel + 1);
  EXPECT_FALSE(ui->_btnSkipLevel->node()->activeSelf());
}

TEST_F(GameControllerTest, RestartingLeavesOneClock) {
  StartLevel(kPlainLevel);
  Run(3.5f);
  StartLevel(kPlainLevel);
  Run(0.5f);
  EXPECT_EQ(Clock(), "01:00");
  Run(3);
  EXPECT_EQ(Clock(), "00:57");
  // A further CountDown must not run beside the first. One clock takes two seconds off 57 and
  // gives 55; two would take about four and give 53.
  game->CountDown();
  Run(2);
  EXPECT_EQ(Clock(), "00:55");
}

TEST_F(GameControllerTest, WinningSendsEventsAdvancesTheLevelAndShowsTheWinPopup) {
  StartLevel(kPlainLevel);
  game->GameWin();
  EXPECT_EQ(game->curState, StateGame::WIN);
  EXPECT_EQ(PreData::CurLevel(), kPlainLevel + 1);
  EXPECT_EQ(popups()->CountRequests("ShowPopupWin"), 1);
  EXPECT_TRUE(wk::DeviceLog::Contains("End Success"));
  auto starts = Events(sdk::AnalyticsClient::kEventLevelStart);
  auto ends = Events(sdk::AnalyticsClient::kEventLevelEnd);
  ASSERT_EQ(starts.size(), 1u);
  ASSERT_EQ(ends.size(), 1u);
  // The start carries the index, the end the displayed number.
  EXPECT_EQ(starts[0].Param("level"), "3");
  EXPECT_EQ(ends[0].Param("level"), "4");
  EXPECT_EQ(ends[0].Param("success"), "True");
  auto replays = Events("event_user_replay");
  ASSERT_EQ(replays.size(), 1u);
  // The save is clean and the level was started once, so the count sent with the win is 1.
  EXPECT_EQ(replays[0].Param("play_count"), "1");
  EXPECT_EQ(replays[0].Param("user_id"), game->_idUser);
}

// Once the state is WIN, later ends of either kind change nothing: the level index moves by one,
// not two, and one end event is sent. The 65 s run is longer than the 60 s level, so a clock still
// going would have reached zero.
TEST_F(GameControllerTest, LevelEndsAtMostOncePerAttempt) {
  StartLevel(kPlainLevel);
  game->GameWin();
  game->GameWin();
  game->GameLose();
  EXPECT_EQ(game->curState, StateGame::WIN);
  EXPECT_EQ(PreData::CurLevel(), kPlainLevel + 1);
  EXPECT_EQ(popups()->CountRequests("ShowPopupWin"), 1);
  EXPECT_EQ(popups()->CountRequests("ShowPopupTimeUp(true)"), 0);
  EXPECT_EQ(Events(sdk::AnalyticsClient::kEventLevelEnd).size(), 1u);
  // The clock does not end the level again either.
  Run(65);
  EXPECT_EQ(game->curState, StateGame::WIN);
}

// The test file has 15 levels, so the last index is 14 and the win wraps to 0 instead of storing
// 15, which no level has.
TEST_F(GameControllerTest, WinningTheLastLevelStoresIndexZero) {
  StartLevel(board->numberLevel - 1);
  ASSERT_EQ(PreData::CurLevel(), 14);
  game->GameWin();
  EXPECT_EQ(PreData::CurLevel(), 0);
}

TEST_F(GameControllerTest, TheLastCatLeavingWinsTheLevel) {
  StartLevel(kPlainLevel);
  // Only the top cat can leave; take the other one off the count as if it had left.
  board->countWorm = 1;
  Worm* cat = Cat(0, 0);
  cat->OnMouseDown();
  ASSERT_TRUE(RunUntil([&] { return game->curState == StateGame::WIN; }, 10));
  EXPECT_EQ(PreData::CurLevel(), kPlainLevel + 1);
}

// A win differs from a pause here. A paused second still counts when it ends, but the second
// running at the moment of the win is dropped, so the time stays at 1 and the countdown never
// reports its end.
TEST_F(GameControllerTest, WonWithASecondLeftTheClockKeepsTheTimeOfTheWinAndStopsFlashing) {
  StartLevel(kPlainLevel);
  game->SetTimePlay(2);
  Run(1.5f);  // one second taken, the warning on, the next second begun
  ASSERT_EQ(Clock(), "00:01");
  ASSERT_TRUE(game->isWarning);
  game->GameWin();
  Run(3);
  EXPECT_EQ(Clock(), "00:01");
  EXPECT_FLOAT_EQ(game->GetCurTime(), 1);
  EXPECT_FALSE(game->isWarning);
  EXPECT_FALSE(Near(ui->_textTime->color, ui->warning));
  EXPECT_FALSE(ui->_warning->node()->activeInHierarchy());
  EXPECT_FALSE(wk::DeviceLog::Contains("Countdown finished!"));

  // The next level's clock runs as ever.
  StartLevel(kPlainLevel);
  Run(1.5f);
  // Back to 60 - 1: the two seconds set by SetTimePlay belonged to the earlier attempt.
  EXPECT_EQ(Clock(), "00:59");
}

TEST_F(GameControllerTest, PlayerIdIsMadeOnceFromDigitsZeroToEightAndKept) {
  const std::string id = game->_idUser;
  ASSERT_EQ(id.size(), 9u);
  for (char ch : id) EXPECT_TRUE(ch >= '0' && ch <= '8') << id;
  EXPECT_EQ(PreData::ID_User(), id);
  EXPECT_TRUE(wk::DeviceLog::Contains(id));

  // A later start of the app reads it back and makes nothing new.
  wk::World::Reset();
  // Emptying the captured log makes the last check meaningful, since the first start wrote the id
  // there.
  wk::DeviceLog::ClearCaptured();
  // Another seed than in SetUp, so an id made afresh would not match just by repeating the same
  // random draws.
  wk::Random::Seed(99);
  Build();
  EXPECT_EQ(game->_idUser, id);
  EXPECT_FALSE(wk::DeviceLog::Contains(id));
}

// Online the action runs inside the call. Offline it is kept behind the popup, survives a retry
// that finds no network, runs on the retry that finds one, and is then forgotten.
TEST_F(GameControllerTest, CheckInternetRunsOnlineAndWaitsOffline) {
  int runs = 0;
  game->CheckInternet([&] { ++runs; });
  EXPECT_EQ(runs, 1);
  game->CheckInternet(nullptr);  // a null action is allowed

  wk::Platform::SetReachable(false);
  game->CheckInternet([&] { ++runs; });
  EXPECT_EQ(runs, 1);
  PopupInternet* gate = popups()->PUInternet();
  Run(0.5f);
  EXPECT_TRUE(gate->isShown());
  gate->OnClickRetry();
  Run(2);
  EXPECT_EQ(runs, 1);
  wk::Platform::SetReachable(true);
  gate->OnClickRetry();
  Run(2);
  EXPECT_EQ(runs, 2);
  gate->OnClickRetry();
  Run(2);
  EXPECT_EQ(runs, 2) << "an action runs once";
}

// No level has been started, so the state is still PAUSE while the effect follows the tap. The
// depth is set to 0, whatever the conversion from the screen gives.
TEST_F(GameControllerTest, TouchEffectFollowsThePointerInAnyState) {
  wk::Input::Install();
  wk::Vec2 canvas{200, -300};
  wk::Input::InjectTap(canvas);
  Frame();
  wk::Vec2 world = wk::Camera::main()->ScreenToWorldPoint(canvas);
  EXPECT_NEAR(game->_mousePos.x, world.x, 1e-4);
  EXPECT_NEAR(game->_mousePos.y, world.y, 1e-4);
  EXPECT_EQ(game->_mousePos.z, 0);
  EXPECT_TRUE(game->effectTouch->isPlaying());
}

TEST_F(GameControllerTest, StartLevelDirectSkipsStoryAndHomeAndPlays) {
  EXPECT_EQ(popups()->CountRequests("ShowPopupStory"), 1) << "a fresh save opened the story";
  StartLevel(6);
  EXPECT_EQ(PreData::CurLevel(), 6);
  EXPECT_EQ(game->curState, StateGame::PLAYING);
  EXPECT_EQ(ui->_textLevel->text, "Level 7");
  EXPECT_TRUE(ui->isShown());
  EXPECT_EQ(board->countWorm, 2);
  // Outside the file: the nearest level.
  StartLevel(99);
  // Indices end at 14 in a file of 15 levels, so 99 is brought down to 14.
  EXPECT_EQ(PreData::CurLevel(), 14);
}

// The scene is put together by hand because Build runs a frame, and that frame would already run
// the controller's start-up. The request made before it must be kept until start-up has passed.
TEST_F(GameControllerTest, StartLevelDirectBeforeStartWaitsForTheHomeScreen) {
  wk::World::Reset();
  camera = CameraController::Create();
  board = BoardController::Create();
  ASSERT_TRUE(board->LoadDataFromJson(PlayTestLevels(), "play test levels"));
  game = GameController::Create();
  ui = UIGame::Create(nullptr);
  boosters = BoosterManager::instance();
  game->StartLevelDirect(kPlainLevel);
  Frame();
  RunWhileCurtain();
  EXPECT_EQ(game->curState, StateGame::PLAYING);
  EXPECT_TRUE(ui->isShown());
  EXPECT_EQ(PreData::CurLevel(), kPlainLevel);
}

}  // namespace
}  // namespace whiskers::testing
