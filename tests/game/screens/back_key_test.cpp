// The back key (Escape in the window, the back key on a phone) on every popup and screen, as a
// player presses it: once the top popup has come in, it takes that popup's way out.
#include <gtest/gtest.h>

#include <functional>

#include "game/play/ui_game.h"
#include "game/progress/popup_add_energy.h"
#include "game/progress/popup_lose.h"
#include "game/progress/popup_out_of_energy.h"
#include "game/progress/popup_pause.h"
#include "game/progress/popup_time_up.h"
#include "game/progress/popup_win.h"
#include "game/screens/popup_setting.h"
#include "game/services/popup_internet.h"
#include "game/services/popup_rate_us.h"
#include "screens_fixture.h"

namespace whiskers::testing {
namespace {

// Adds the start of a level, the wait for a popup and the key press itself to the main scene, so
// that each case reads as a player's steps.
class BackKeyTest : public ScreensFixture {
 protected:
  // Boosters are left as saved, and the wait ends at PLAYING without asking about the curtain. A
  // failed assertion here returns only from this helper, so the calling case goes on and may fail
  // again further down.
  void StartLevel(int index) {
    PreData::CurLevel(index);
    home()->LoadGame();
    ASSERT_TRUE(RunUntil([&] { return game()->curState == StateGame::PLAYING; }, 5));
  }
  // Waits for the popup to be fully in, since a press during its entrance is swallowed. The type
  // name in the message tells which popup never came.
  void WaitShown(Popup* p) { ASSERT_TRUE(RunUntil([&] { return p->isShown(); }, 3)) << p->TypeName(); }
  // Runs just two frames after the key, so checks made straight away see the game state already
  // changed while a popup may still be sliding out.
  void Back() {
    wk::Input::InjectKey(wk::Key::Escape);
    Frame();
    Frame();
  }
  // True during the slide in and the slide out as well, whereas isShown waits for the entrance to
  // finish. That makes it the right test for a popup being completely gone.
  static bool Up(const Popup* p) { return p->node()->activeSelf(); }
};

TEST_F(BackKeyTest, EachPopupAndScreenTakesTheWayOutAPlayerExpects) {
  struct Case {
    const char* where;
    // The steps look popups and screens up through the fixture each time they run. Pointers kept
    // in the table would go stale, because the scene is restarted before each case.
    std::function<void()> setUp;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"settings: close",
       [this] {
         popups()->ShowPopupSetting(true);
         WaitShown(popups()->popupSetting.get());
       },
       [this] {
         Run(1.5f);
         EXPECT_FALSE(Up(popups()->popupSetting.get()));
         EXPECT_TRUE(home()->isShown());
       }},
      {"home with nothing open: handed to the system, nothing changes here",
       [] {},
       [this] {
         EXPECT_EQ(wk::Platform::SystemBackCount(), 1);
         EXPECT_TRUE(home()->isShown());
         EXPECT_FALSE(curtain()->isLoading);
         EXPECT_EQ(popups()->TopPopup(), nullptr);
       }},
      {"level being played: pause",
       [this] { StartLevel(3); },
       [this] {
         EXPECT_EQ(game()->curState, StateGame::PAUSE);
         // Uses Up because the pause popup has had two frames at most and need not be fully in
         // yet.
         EXPECT_TRUE(Up(popups()->popupPause.get()));
       }},
      {"pause popup: close, play on",
       [this] {
         StartLevel(3);
         Press("UIGame/_btnSetting");
         WaitShown(popups()->popupPause.get());
       },
       [this] {
         // Play resumes at once, before the popup has left; only its disappearance needs the 1.5 s
         // below.
         EXPECT_EQ(game()->curState, StateGame::PLAYING);
         Run(1.5f);
         EXPECT_FALSE(Up(popups()->popupPause.get()));
       }},
      {"win popup of an early level: Next",
       [this] {
         StartLevel(0);
         game()->GameWin();
         WaitShown(popups()->popupWin.get());
       },
       [this] {
         Run(1.5f);
         // An exact amount can be compared because the loop sets the coins to 0 before each case.
         EXPECT_EQ(PreData::CurCoin(), PopupWin::kCoins);
         ASSERT_TRUE(RunUntil([&] { return !curtain()->isLoading && game()->curState == StateGame::PLAYING; }, 6));
         EXPECT_EQ(PreData::CurLevel(), 1) << "the next level is being played";
       }},
      {"win popup of a later level: Continue",
       [this] {
         StartLevel(3);
         game()->GameWin();
         WaitShown(popups()->popupWin.get());
         // Makes sure the popup has the layout of a later level, with its Continue button, so this
         // case cannot quietly repeat the one before.
         ASSERT_TRUE(Shown("PopupWin/_btnContinue"));
       },
       [this] {
         Run(1.5f);
         EXPECT_EQ(PreData::CurCoin(), PopupWin::kCoins) << "the plain reward, no ad";
         ASSERT_TRUE(RunUntil([&] { return !curtain()->isLoading && game()->curState == StateGame::PLAYING; }, 6));
         EXPECT_EQ(PreData::CurLevel(), 4);
       }},
      {"time-up popup: no thanks",
       [this] {
         StartLevel(3);
         // Leaves one second on the level's clock, so the loss arrives by the normal route within
         // the 3 s limit.
         game()->SetTimePlay(1);
         ASSERT_TRUE(RunUntil([&] { return game()->curState == StateGame::LOSE; }, 3));
         WaitShown(popups()->popupTimeUp.get());
       },
       [this] {
         EXPECT_TRUE(wk::DeviceLog::Contains("End Fail"));
         EXPECT_TRUE(Up(popups()->popupLose.get()));
         EXPECT_FLOAT_EQ(game()->GetCurTime(), 0) << "no revive";
       }},
      {"lose popup: home",
       [this] {
         StartLevel(3);
         game()->SetTimePlay(1);
         ASSERT_TRUE(RunUntil([&] { return game()->curState == StateGame::LOSE; }, 3));
         WaitShown(popups()->popupTimeUp.get());
         Press("PopupTimeUp/btnNoThanks");
         WaitShown(popups()->popupLose.get());
       },
       [this] {
         ASSERT_TRUE(RunUntil([&] { return home()->isShown() && !curtain()->isLoading; }, 6));
         EXPECT_EQ(PreData::CurLevel(), 3);
         EXPECT_EQ(wk::Platform::SystemBackCount(), 0);
       }},
      {"connectivity popup: closes, the held action waits",
       [this] {
         // With no connection, Play opens the connectivity popup and holds the start of the level.
         // The key must close the popup without dropping the held action or running it.
         wk::Platform::SetReachable(false);
         Press("UIHome/_btnPlay");
         WaitShown(popups()->PUInternet());
       },
       [this] {
         Run(1.5f);
         EXPECT_FALSE(Up(popups()->PUInternet()));
         EXPECT_TRUE(popups()->PUInternet()->hasPendingAction());
         EXPECT_FALSE(curtain()->isLoading) << "no level started";
         EXPECT_TRUE(home()->isShown());
         EXPECT_EQ(wk::Platform::SystemBackCount(), 0);
       }},
      {"out-of-energy popup: close",
       [this] {
         popups()->ShowPopupOutOfEnergy();
         WaitShown(popups()->popupOutOfEnergy.get());
       },
       [this] {
         Run(1.5f);
         EXPECT_FALSE(Up(popups()->popupOutOfEnergy.get()));
       }},
      {"add-energy popup: close, no ad",
       [this] {
         // There is nothing to continue with after an ad here. The request count of 0 shows that
         // back is not taken as a press on the ad button.
         popups()->ShowPopupAddEnergy(nullptr);
         WaitShown(popups()->popupAddEnergy.get());
       },
       [this] {
         Run(1.5f);
         EXPECT_FALSE(Up(popups()->popupAddEnergy.get()));
         EXPECT_EQ(AdsManager::rewardRequests(), 0);
       }},
      {"rating popup: close",
       [this] {
         popups()->ShowPopUpRateUs();
         WaitShown(popups()->popupRateUs.get());
       },
       [this] {
         Run(1.5f);
         EXPECT_FALSE(Up(popups()->popupRateUs.get()));
         EXPECT_TRUE(wk::Platform::OpenedUrls().empty());
       }},
      {"a popup still coming in takes the key and does nothing",
       [this] { popups()->ShowPopupSetting(true); },
       [this] {
         // The key came right after the popup was asked for, with no wait. Half a second later it
         // is fully in, so the press neither stopped the entrance nor was kept for later.
         Run(0.5f);
         EXPECT_TRUE(popups()->popupSetting->isShown());
         EXPECT_EQ(wk::Platform::SystemBackCount(), 0) << "nor does the screen behind it";
       }},
      {"under the curtain: nothing",
       [this] {
         // Does not use StartLevel, which would wait until play begins. After 0.3 s the curtain is
         // still over the screen, and the check then waits for PLAYING to see that the press is
         // not carried over as a pause.
         home()->LoadGame();
         Run(0.3f);
       },
       [this] {
         ASSERT_TRUE(RunUntil([&] { return game()->curState == StateGame::PLAYING; }, 5));
         EXPECT_EQ(popups()->CountRequests("ShowPopupPause(true)"), 0);
         EXPECT_EQ(wk::Platform::SystemBackCount(), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    // The restart comes first, so that the resets after it also clear whatever it counted or
    // logged. The counts of system back presses rely on this: the home case leaves a 1 behind, and
    // later cases expect 0.
    Restart();
    wk::Platform::Reset();
    wk::DeviceLog::ClearCaptured();
    PreData::CurCoin(0);
    c.setUp();
    Back();
    c.check();
  }
}

TEST_F(BackKeyTest, OnePressClosesOnlyTheTopPopup) {
  StartLevel(3);
  Press("UIGame/_btnSetting");
  WaitShown(popups()->popupPause.get());
  wk::Platform::SetReachable(false);
  // Going home needs the connection too, so the connectivity popup opens on top while the pause
  // popup stays up underneath. That gives two popups for one press to choose between.
  Press("PopupPause/_btnHome");
  WaitShown(popups()->PUInternet());
  Back();
  Back();  // while the connectivity popup slides out: taken by it, as a tap would be
  // Long enough for the connectivity popup to leave. Had the second press fallen through to the
  // pause popup, that one would be closed and the level playing again.
  Run(0.5f);
  EXPECT_FALSE(Up(popups()->PUInternet()));
  EXPECT_TRUE(popups()->popupPause->isShown());
  EXPECT_EQ(game()->curState, StateGame::PAUSE);
  // Now that the pause popup is on top, the same key reaches it and resumes the level.
  Back();
  EXPECT_EQ(game()->curState, StateGame::PLAYING);
  Run(0.5f);
  EXPECT_FALSE(Up(popups()->popupPause.get()));
}

}  // namespace
}  // namespace whiskers::testing
