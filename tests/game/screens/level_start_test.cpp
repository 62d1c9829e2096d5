// Every way into a level, as a player takes it in the whole main scene: whatever covered the
// change (the curtain from home, the story, the win popup's next, a replay, a skip), the clock
// stands at the level's full time until the curtain has gone, and a hard level's banner comes
// half a second after that. The skip in its two races: one second left, the last cat leaving.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/board/board_controller.h"
#include "game/board/level_data.h"
#include "game/cat/worm.h"
#include "game/play/ui_game.h"
#include "game/progress/popup_lose.h"
#include "game/progress/popup_time_up.h"
#include "game/progress/popup_win.h"
#include "game/screens/popup_story.h"
#include "game/services/popup_internet.h"
#include "../services/ads_rig.h"
#include "screens_fixture.h"

namespace whiskers::testing {
namespace {

// 2 x 4 levels of 60 s, one cat at the top left facing right: a tap runs it off the board.
std::string OneCatLevels() {
  Data d;
  for (int i = 0; i < 15; ++i) {
    LevelData l;
    l.id = i + 1;
    l.time = 60;
    l.RowSize = 2;
    l.ColSize = 4;
    l.arrayData = {{"W1", 1},   {"NONE", 0}, {"NONE", 0}, {"NONE", 0},
                   {"NONE", 0}, {"NONE", 0}, {"NONE", 0}, {"NONE", 0}};
    d.data.push_back(l);
  }
  return DataToJson(d);
}

class LevelStartFixture : public ScreensFixture {
 protected:
  void SetUp() override {
    ScreensFixture::SetUp();
    ASSERT_TRUE(BoardController::instance()->LoadDataFromJson(OneCatLevels(), "one-cat levels"));
  }

  std::string Clock() const { return UIGame::instance()->_textTime->text; }
  Worm* TheCat() const { return dynamic_cast<Worm*>(BoardController::instance()->GetCell(0, 0)); }
  int Starts() const { return wk::DeviceLog::Count("Start Game"); }
  /// Presses `path` as soon as it takes a press (a popup still entering does not).
  bool PressWhenReady(const std::string& path, float limit = 5) {
    if (RunUntil([&] { return wk::UiPaths::Press(path); }, limit)) return true;
    ADD_FAILURE() << path << " never took a press";
    return false;
  }
  /// From home into level `index`, run until it is played.
  void PlayFromHome(int index) {
    PreData::CurLevel(index);
    home()->UpdateTextLevel();
    ASSERT_TRUE(Press("UIHome/_btnPlay"));
    ASSERT_TRUE(RunUntil([&] { return !curtain()->isLoading && game()->curState == StateGame::PLAYING; }, 5));
    Frame();
  }

  /// What the clock read from the level start (its "Start Game") until the curtain had gone,
  /// and on the first frame after.
  struct Reveal {
    std::set<std::string> underCurtain;
    std::string atReveal;
  };
  Reveal RunCurtainOut(int startsBefore) {
    Reveal r;
    EXPECT_TRUE(RunUntil([&] { return Starts() > startsBefore; }, 6)) << "the level never started";
    for (int i = 0; i < 600 && curtain()->isLoading; ++i) {
      r.underCurtain.insert(Clock());
      Frame();
    }
    r.atReveal = Clock();
    return r;
  }
};

enum class Way { Home, Story, Next, ReplayFromPause, ReplayFromLose, Skip };

struct WayCase {
  const char* name;
  Way way;
  int level;  // index played once the curtain has gone
  bool hard;
};

class LevelStartTest : public LevelStartFixture, public ::testing::WithParamInterface<WayCase> {
 protected:
  LevelStartTest() {
    firstStart = GetParam().way == Way::Story;
    waitForFadeIn = !firstStart;
  }

  /// Takes the way into the level; returns the level starts counted just before it.
  int Go(Way way) {
    switch (way) {
      case Way::Home: {
        PreData::CurLevel(GetParam().level);
        home()->UpdateTextLevel();
        const int before = Starts();
        Press("UIHome/_btnPlay");
        return before;
      }
      case Way::Story: {
        const int before = Starts();
        PressWhenReady("PopupStory/btnSkip");
        return before;
      }
      case Way::Next: {
        PlayFromHome(GetParam().level - 1);
        TheCat()->OnMouseDown();
        EXPECT_TRUE(RunUntil([&] { return game()->curState == StateGame::WIN; }, 5));
        // Past level 3 the win popup pays through "Continue" (or the doubled ad).
        const int before = Starts();
        PressWhenReady("PopupWin/_btnContinue");
        return before;
      }
      case Way::ReplayFromPause: {
        PlayFromHome(GetParam().level);
        Run(2.5f);
        Press("UIGame/_btnSetting");
        const int before = Starts();
        PressWhenReady("PopupPause/_btnReplay");
        return before;
      }
      case Way::ReplayFromLose: {
        PlayFromHome(GetParam().level);
        game()->SetTimePlay(1);
        EXPECT_TRUE(RunUntil([&] { return game()->curState == StateGame::LOSE; }, 3));
        PressWhenReady("PopupTimeUp/btnNoThanks");
        const int before = Starts();
        PressWhenReady("PopupLose/_btnReplay");
        return before;
      }
      case Way::Skip: {
        // The skip button shows from the tenth start of the same level on.
        PreData::SetNumberReplayLevel(GetParam().level - 1, 9);
        PlayFromHome(GetParam().level - 1);
        Run(2.5f);
        const int before = Starts();
        Press("UIGame/_btnSkipLevel");
        return before;
      }
    }
    return 0;
  }
};

TEST_P(LevelStartTest, ClockStandsAtTheFullTimeUntilTheCurtainHasGone) {
  const WayCase& c = GetParam();
  const Reveal r = RunCurtainOut(Go(c.way));
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(PreData::CurLevel(), c.level);
  EXPECT_EQ(r.underCurtain, std::set<std::string>{"01:00"}) << "no clock runs under the curtain";
  EXPECT_EQ(r.atReveal, "01:00");
  EXPECT_EQ(popups()->CountRequests("ShowPopupTimeUp(true)"), c.way == Way::ReplayFromLose ? 1 : 0);
  const int warnings = popups()->CountRequests("ShowPopupWarning");
  if (c.hard) {
    // The banner's half second counts from the moment the board can be seen.
    EXPECT_EQ(warnings, 0) << "no banner under the curtain";
    Run(0.45f);
    EXPECT_EQ(popups()->CountRequests("ShowPopupWarning"), 0);
    EXPECT_TRUE(RunUntil([&] { return popups()->CountRequests("ShowPopupWarning") == 1; }, 0.2f));
  } else {
    EXPECT_EQ(warnings, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LevelStartTest,
    ::testing::Values(WayCase{"Home", Way::Home, 3, false}, WayCase{"HomeHard", Way::Home, 4, true},
                      // Level 3: the booster claim holds the clock once the curtain is gone.
                      WayCase{"HomeClaim", Way::Home, 2, false},
                      // Level 1: the tutorial pointer holds it.
                      WayCase{"Story", Way::Story, 0, false},
                      WayCase{"Next", Way::Next, 4, true},
                      WayCase{"ReplayFromPause", Way::ReplayFromPause, 3, false},
                      WayCase{"ReplayFromLose", Way::ReplayFromLose, 3, false},
                      WayCase{"Skip", Way::Skip, 7, false}, WayCase{"SkipHard", Way::Skip, 4, true}),
    [](const ::testing::TestParamInfo<WayCase>& info) { return std::string(info.param.name); });

// --- the skip's races ---

class SkipTest : public LevelStartFixture {
 protected:
  void PlayWithSkip(int index) {
    PreData::SetNumberReplayLevel(index, 9);
    PlayFromHome(index);
    ASSERT_TRUE(Shown("UIGame/_btnSkipLevel"));
  }
};

TEST_F(SkipTest, WithOneSecondLeftTheSkippedLevelIsNotLostAndTheNextGetsItsFullTime) {
  PlayWithSkip(3);
  const int energy = PreData::CurEnergy();
  game()->SetTimePlay(1);
  Run(0.5f);  // into the last second
  ASSERT_EQ(Clock(), "00:01");
  const int starts = Starts();
  ASSERT_TRUE(Press("UIGame/_btnSkipLevel"));
  const Reveal r = RunCurtainOut(starts);
  EXPECT_EQ(popups()->CountRequests("ShowPopupTimeUp(true)"), 0);
  EXPECT_EQ(popups()->CountRequests("ShowPopupLose(true)"), 0);
  EXPECT_EQ(PreData::CurEnergy(), energy) << "a skip costs no life";
  EXPECT_EQ(PreData::CurLevel(), 4);
  EXPECT_EQ(r.atReveal, "01:00");
  EXPECT_EQ(game()->curState, StateGame::PLAYING);
}

TEST_F(SkipTest, WhileTheLastCatLeavesTheLevelIsNotWonAndTheIndexMovesOnOnce) {
  // With the interstitial shown first, and without: the cat leaves under the curtain (under the
  // ad, game time stands still).
  for (bool ad : {false, true}) {
    SCOPED_TRACE(ad);
    PlayWithSkip(6);
    if (ad) {
      AdsRig::Instant();
      AdsRig::Start();
      Run(1.0f);
    }
    AdsManager::countAdsInter = 5;  // past the first break of the run, which never shows an ad
    const int coins = PreData::CurCoin();
    const int starts = Starts();
    TheCat()->OnMouseDown();
    ASSERT_TRUE(Press("UIGame/_btnSkipLevel"));
    wk::UiPaths::Press("UIGame/_btnSkipLevel");  // a second press at once changes nothing
    if (ad) {
      ASSERT_EQ(AdsRig::Showing(), "inter");
      Run(0.5f);
      EXPECT_EQ(BoardController::instance()->countWorm, 1) << "the cat holds still under the ad";
      ASSERT_TRUE(AdsRig::Close());
    }
    const Reveal r = RunCurtainOut(starts);
    EXPECT_EQ(popups()->CountRequests("ShowPopupWin"), 0);
    EXPECT_FALSE(popups()->popupWin->node()->activeSelf());
    EXPECT_EQ(PreData::CurLevel(), 7) << "moved on exactly once";
    EXPECT_EQ(UIGame::instance()->_textLevel->text, "Level 8");
    EXPECT_EQ(PreData::CurCoin(), coins);
    EXPECT_EQ(r.atReveal, "01:00");
    EXPECT_EQ(game()->curState, StateGame::PLAYING);
    // Back home for the next round.
    Press("UIGame/_btnSetting");
    PressWhenReady("PopupPause/_btnHome");
    ASSERT_TRUE(RunUntil([&] { return !curtain()->isLoading; }, 5));
    popups()->ClearRequests();
  }
}

}  // namespace
}  // namespace whiskers::testing
