// The popup base: entry and exit timings, positions, the dimming mask, and when the content
// takes input. Played on the settings popup, a plain popup of the base.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui.h"
#include "game/screens/popup_setting.h"
#include "screens_fixture.h"

namespace whiskers::testing {
namespace {

class PopupTest : public ScreensFixture {
 protected:
  void SetUp() override {
    ScreensFixture::SetUp();
    popup = popups()->popupSetting.get();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to use a
    // null popup.
    ASSERT_NE(popup, nullptr);
  }
  wk::Vec2 PanelPos() const { return popup->main->localPosition.xy(); }
  bool Interactive() const { return popup->mainGroup->interactable; }

  /// Runs up to `seconds` and returns how many times the content turned interactive, and when
  /// (fixture seconds) it last did.
  int WatchInteractive(float seconds, double* lastAt) {
    // Counts only changes from not interactive to interactive. Content that is already interactive
    // at the start adds nothing, and lastAt stays untouched without a change, which is why callers
    // preset it to -1.
    int turns = 0;
    bool was = Interactive();
    for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
      Frame();
      if (Interactive() && !was) {
        ++turns;
        *lastAt = now;
      }
      was = Interactive();
    }
    return turns;
  }

  PopupSetting* popup = nullptr;
};

TEST_F(PopupTest, ShowSlidesInFromBelowDimsAndTakesInputOnlyWhenInPlace) {
  EXPECT_EQ(popup->initPos, (wk::Vec2{0, 60})) << "set at creation whatever the scene holds";
  popup->Show();
  EXPECT_TRUE(popup->node()->activeSelf());
  // No frame has run since Show, so the starting pose must be set by the call itself; otherwise
  // the panel could flash at its old place.
  EXPECT_EQ(PanelPos(), (wk::Vec2{0, -500}));
  EXPECT_FLOAT_EQ(popup->mainGroup->alpha, 0);
  EXPECT_FLOAT_EQ(popup->mask->color.a, 0);
  EXPECT_FALSE(Interactive());

  const double shownAt = now;
  double interactiveAt = -1;
  EXPECT_EQ(WatchInteractive(1, &interactiveAt), 1);
  EXPECT_NEAR(interactiveAt - shownAt, popup->timeShow, 2.5 * kDt);
  EXPECT_EQ(PanelPos(), (wk::Vec2{0, 60}));
  EXPECT_FLOAT_EQ(popup->mainGroup->alpha, 1);
  EXPECT_NEAR(popup->mask->color.a, 0.8f, 1e-5f);
  EXPECT_TRUE(popup->isShown());
}

// If the end of the first entry survived the second Show, input would open about 0.15 s early.
// That is 9 frames, far outside the tolerance of 2.5.
TEST_F(PopupTest, OpenedTwiceEndsInPlaceAndTurnsInteractiveOnceAtTheEndOfTheSecondEntry) {
  popup->Show();
  Run(0.15f);
  popup->Show();
  const double secondAt = now;
  EXPECT_EQ(PanelPos(), (wk::Vec2{0, -500})) << "the entry restarts from its start";
  EXPECT_FALSE(Interactive());

  double interactiveAt = -1;
  EXPECT_EQ(WatchInteractive(1.5f, &interactiveAt), 1);
  EXPECT_NEAR(interactiveAt - secondAt, popup->timeShow, 2.5 * kDt);
  EXPECT_EQ(PanelPos(), (wk::Vec2{0, 60}));
  EXPECT_FLOAT_EQ(popup->mainGroup->alpha, 1);
}

TEST_F(PopupTest, HideLeavesUpwardsThenDeactivatesThenRunsTheAction) {
  popup->Show();
  Run(0.5f);
  int ran = 0;
  // Starts as true so that the false expected below can only have been written by the action,
  // after the popup was deactivated.
  bool activeWhenRun = true;
  popup->Hide([&] {
    ++ran;
    activeWhenRun = popup->node()->activeSelf();
  });
  EXPECT_FALSE(Interactive()) << "no input while leaving";
  Run(popup->timeShow / 2);
  EXPECT_EQ(ran, 0);
  EXPECT_TRUE(popup->node()->activeSelf());
  Run(popup->timeShow / 2 + 3 * kDt);
  EXPECT_EQ(ran, 1);
  EXPECT_FALSE(activeWhenRun);
  EXPECT_EQ(PanelPos(), (wk::Vec2{0, 500}));
  // The dim fades on its own clock of one second, not the popup's.
  EXPECT_GT(popup->mask->color.a, 0.2f);
  // A further second lets the dim finish and would also expose an action that runs twice.
  Run(1);
  EXPECT_NEAR(popup->mask->color.a, 0, 1e-5f);
  EXPECT_EQ(ran, 1);
}

TEST_F(PopupTest, HiddenWhileEnteringLeavesFromWhereThePanelIs) {
  popup->Show();
  Run(0.1f);
  const float y = PanelPos().y;
  // The panel must be strictly between its start at -500 and its rest at 60, or the check for a
  // jump below would prove nothing.
  ASSERT_GT(y, -500);
  ASSERT_LT(y, 60);
  popup->Hide();
  Frame();
  Frame();
  EXPECT_GE(PanelPos().y, y - 1) << "no jump back to the start or ahead to the rest";
  EXPECT_LT(PanelPos().y, 500);
  Run(0.5f);
  EXPECT_FALSE(popup->node()->activeSelf());
  // The interrupted entry must not finish later and turn the content interactive on a hidden
  // popup.
  EXPECT_FALSE(Interactive());
}

TEST_F(PopupTest, SettingsOpenFromHomeAndCloseWithTheirButton) {
  ASSERT_TRUE(Press("UIHome/_btnSetting"));
  Run(0.5f);
  ASSERT_TRUE(popup->isShown());
  EXPECT_TRUE(Shown("PopupSetting/music"));
  EXPECT_TRUE(Press("PopupSetting/btnClose"));
  Run(0.5f);
  EXPECT_FALSE(popup->node()->activeSelf());
  // The path from home must ask for the popup exactly once, and closing it must not count as
  // another request to show it.
  EXPECT_EQ(popups()->CountRequests("ShowPopupSetting(true)"), 1);
}

TEST_F(PopupTest, ShownPopupTakesTapsAwayFromWhatIsBehindIt) {
  popup->Show();
  Run(0.5f);
  wk::Vec2 play;
  ASSERT_TRUE(wk::UiPaths::CanvasPosition("UIHome/_btnPlay", &play));
  wk::Node* hit = wk::Input::RaycastUI(play);
  // A null hit would also differ from the play button, so it is ruled out first: something in
  // front has to take the tap.
  ASSERT_NE(hit, nullptr);
  EXPECT_NE(hit, wk::UiPaths::Find("UIHome/_btnPlay"));
}

}  // namespace
}  // namespace whiskers::testing
